// The picture catalogue as the engine holds it: the region records filled by InitRGNData, the
// pictures built in as resources, the window sizes, and the balloon pieces of InitTalkRGNData.
// The records are checked against the catalogue rows, the banded invariant and the pictures
// themselves; the balloon pieces against a table of their own.
#include "pictures/BandedRegion.h"
#include "pictures/Catalogue.h"
#include "rgn/mod_RGN_Data.h"
#include "tools/Contrast.h"
#include "tools/Palette.h"
#include "tools/PixelMap.h"
#include "rgn/mod_RGN_PictureNumbers.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rgn::catalogue {
// Readable names in test output instead of byte dumps.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
// GoogleTest finds PrintTo through the namespace of its argument's type, so this overload must
// stay beside Row in rgn::catalogue. Only the number is printed; it is enough to find the row.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "picture " << row.pictureNumber;
}
} // namespace rgn::catalogue

namespace {

using rgn::catalogue::CheckBanded;
using rgn::catalogue::Rect;
using rgn::catalogue::ToString;
using Pixels = std::set<std::pair<int, int>>;

// The number is padded to two digits with a leading zero, so 5 becomes ":/pictures/05.bmp" and 12
// becomes ":/pictures/12.bmp". The tests take their picture paths from here.
QString PictureResource(int number) {
    return QString(":/pictures/%1.bmp").arg(number, 2, 10, QChar('0'));
}

// Copies Windows rectangles into the catalogue's own Rect, so that stored records can be compared
// with table rows and passed to CheckBanded. The stored order is kept, because the banded check
// and the vector comparisons both depend on it.
std::vector<Rect> RectsOf(const win32::RECT* rects, std::uint32_t count) {
    std::vector<Rect> out;
    for (std::uint32_t i = 0; i < count; ++i) {
        out.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    }
    return out;
}

// The count comes from the record under test, so it is capped at 39: a wrong nCount then shows as
// a failed comparison instead of driving the copy on beyond that many entries.
std::vector<Rect> RectsOf(const rgn::RGNDataRecord& record) {
    return RectsOf(record.rects, std::min<std::uint32_t>(record.rdh.nCount, 39));
}

// Right and bottom are exclusive: {0, 0, 2, 1} yields the pixels (0, 0) and (1, 0). Being a set,
// the result counts a pixel once even if two rectangles overlap, and two different cuttings of one
// shape compare equal.
Pixels PixelsOf(const std::vector<Rect>& rects) {
    Pixels pixels;
    for (const Rect& r : rects) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

// Unlike PixelsOf, this sums each rectangle by itself, so overlapping rectangles are counted twice
// and push the sum above the true pixel count. For example {3, 3, 8, 5} adds 5 * 2 = 10.
int AreaOf(const std::vector<Rect>& rects) {
    int area = 0;
    for (const Rect& r : rects) {
        area += (r.right - r.left) * (r.bottom - r.top);
    }
    return area;
}

// The top-left pixel defines the key colour, so a picture must leave that corner as background.
// Any pixel of the same colour counts as background too, even one enclosed by the figure. The
// image must not be null or empty.
Pixels NonKeyPixels(const QImage& image) {
    Pixels pixels;
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != key) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

// A size of zero gives true, which is what a record with no unused rectangles left needs.
bool AllZero(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// The stores are globals shared by the whole process, and tests on this fixture read them after
// both fills. GoogleTest runs the suite setup once per suite, so CatalogueRow and FilledStores
// each fill them again; that is harmless only as long as a repeated fill changes nothing, which
// FillingAgainChangesNothing checks for the pictures.
class FilledStores : public testing::Test {
protected:
    static void SetUpTestSuite() {
        rgn::InitRGNData();
        rgn::InitTalkRGNData();
    }
};

// One row of the catalogue against its record and its picture.
class CatalogueRow : public FilledStores,
                     public testing::WithParamInterface<rgn::catalogue::Row> {};

// Ties three sources together for one picture: the catalogue row, the filled record and the bitmap
// resource. The header fields come first, then the rectangles, then the unused tail of the record.
TEST_P(CatalogueRow, RecordAndPictureMatchTheRow) {
    const rgn::catalogue::Row& row = GetParam();
    const rgn::RGNDataRecord& record = rgn::PictureRGNData[row.pictureNumber];
    const QImage image(PictureResource(row.pictureNumber));
    // A fatal check, because the pixel reads below make no sense on a picture that failed to load.
    ASSERT_FALSE(image.isNull()) << "no resource "
                                 << PictureResource(row.pictureNumber).toStdString();

    EXPECT_EQ(image.width(), row.width);
    EXPECT_EQ(image.height(), row.height);
    // QImage::pixel puts alpha in the top byte, so the mask leaves only red, green and blue for
    // the comparison with the key colour.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, rgn::catalogue::KeyRgb(row.key));

    EXPECT_EQ(record.rdh.dwSize, 32u);
    EXPECT_EQ(record.rdh.iType, win32::RDH_RECTANGLES);
    EXPECT_EQ(record.rdh.nCount, std::uint32_t(row.rectangleCount));
    // Each rectangle is four 32-bit values, 16 bytes, so a record of 3 rectangles must state 48.
    // The size covers the rectangles in use, not the whole array.
    EXPECT_EQ(record.rdh.nRgnSize, 16u * std::uint32_t(row.rectangleCount));
    const Rect bound{record.rdh.rcBound.left, record.rdh.rcBound.top, record.rdh.rcBound.right,
                     record.rdh.rcBound.bottom};
    EXPECT_EQ(bound, row.bound) << ToString(bound);

    const std::vector<Rect> rects = RectsOf(record);
    EXPECT_EQ(CheckBanded(rects, bound), "");
    // The sum and the pixel set below work together: the set cannot see overlaps, while the sum
    // would grow with them.
    EXPECT_EQ(AreaOf(rects), row.outlinePixels);
    // The round trip: the rectangles cover exactly the pixels that are not of the key colour.
    EXPECT_TRUE(PixelsOf(rects) == NonKeyPixels(image)) << "outline and picture differ";

    // Byte offset of the first unused rectangle; with 2 rectangles in use the zero check starts 32
    // bytes into the array and runs to its end.
    const std::size_t used = record.rdh.nCount * sizeof(win32::RECT);
    EXPECT_TRUE(
        AllZero(reinterpret_cast<const char*>(record.rects) + used, sizeof record.rects - used))
        << "rectangles beyond nCount are not zero";
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and demands that
// names be unique, so the picture number goes in front of the role. A role "a - b" of picture 3
// becomes "picture_3_a_b".
std::string RowName(const testing::TestParamInfo<rgn::catalogue::Row>& info) {
    std::string name = "picture_" + std::to_string(info.param.pictureNumber) + "_";
    for (const char* c = info.param.role; *c != '\0'; ++c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            // Runs of other characters shrink to one underscore, since a second one is skipped
            // when the name already ends in one. The prefix ends in an underscore as well, so
            // leading punctuation adds nothing.
            name += *c;
        } else if (name.back() != '_') {
            name += '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueRow, testing::ValuesIn(rgn::catalogue::Rows), RowName);

// Compares whole rectangle lists, order included, where the row test only compares counts, bounds
// and covered pixels. The catalogue row is looked up by position, so Rows must stay ordered by
// picture number without gaps.
TEST_F(FilledStores, ListedRecordsHoldExactlyTheListedRectangles) {
    for (const rgn::catalogue::ListedRecord& listed : rgn::catalogue::ListedRecords) {
        SCOPED_TRACE("record " + std::to_string(listed.pictureNumber));
        const std::vector<Rect> expected(listed.rects, listed.rects + listed.count);
        EXPECT_EQ(RectsOf(rgn::PictureRGNData[listed.pictureNumber]), expected);
        // The list and the catalogue row were written down apart; they must tell the same story.
        const rgn::catalogue::Row& row = rgn::catalogue::Rows[std::size_t(listed.pictureNumber)];
        EXPECT_EQ(listed.count, row.rectangleCount);
        EXPECT_EQ(AreaOf(expected), row.outlinePixels);
        EXPECT_EQ(CheckBanded(expected, row.bound), "");
    }
}

// Compares every later record of a group with its first one, byte by byte, so the header and the
// unused rectangles must agree too. A group whose first and last are equal makes no comparison.
TEST_F(FilledStores, PicturesOfOneShapeShareOneRecord) {
    for (const rgn::catalogue::Group& group : rgn::catalogue::IdenticalOutlines) {
        for (int n = group.first + 1; n <= group.last; ++n) {
            EXPECT_EQ(std::memcmp(&rgn::PictureRGNData[group.first], &rgn::PictureRGNData[n],
                                  sizeof(rgn::RGNDataRecord)),
                      0)
                << "record " << n << " differs from record " << group.first;
        }
    }
}

// The picture records in use end at 22, yet the store has a slot 23. This test holds that slot to
// zero after both fills have run.
TEST_F(FilledStores, Record23StaysEmpty) {
    EXPECT_TRUE(AllZero(&rgn::PictureRGNData[23], sizeof(rgn::RGNDataRecord)));
}

// The fixture has already filled the store, so the snapshot is the filled state and the call below
// is a repeat. A fill that appended or accumulated instead of overwriting would show up here.
TEST_F(FilledStores, FillingAgainChangesNothing) {
    std::vector<unsigned char> before(sizeof rgn::PictureRGNData);
    std::memcpy(before.data(), rgn::PictureRGNData, before.size());
    rgn::InitRGNData();
    EXPECT_EQ(std::memcmp(before.data(), rgn::PictureRGNData, before.size()), 0);
}

// Each bad list breaks one rule, and its bounding box otherwise fits the rectangles, so the
// expected complaint cannot be hidden by a wrong box. Only the last case has a wrong box: its
// rectangle ends at x = 2 while the box ends at 3.
TEST(BandedCheck, NamesWhatIsWrong) {
    struct Case {
        const char* what;
        std::vector<Rect> rects;
        Rect bound;
        const char* expected; // part of the message
    };
    // Right edges are exclusive, so in the touching case the first run ends at 2 and the next
    // starts at 2: they should have been one run. In the equal bands case rows 0 and 1 both span 0
    // to 2 and should have been one taller band.
    const Case cases[] = {
        {"no rectangles", {}, {0, 0, 0, 0}, "no rectangles"},
        {"empty rectangle", {{1, 0, 1, 1}}, {1, 0, 1, 1}, "empty"},
        {"two bottoms in one band", {{0, 0, 1, 1}, {2, 0, 3, 2}}, {0, 0, 3, 2}, "bottom"},
        {"touching in a band", {{0, 0, 2, 1}, {2, 0, 3, 1}}, {0, 0, 3, 1}, "touches"},
        {"out of order in a band", {{2, 0, 3, 1}, {0, 0, 1, 1}}, {0, 0, 3, 1}, "precedes"},
        {"bands overlap", {{0, 0, 2, 2}, {0, 1, 3, 3}}, {0, 0, 3, 3}, "overlaps"},
        {"equal bands that meet", {{0, 0, 2, 1}, {0, 1, 2, 2}}, {0, 0, 2, 2}, "repeats"},
        {"equal bands of two runs that meet",
         {{0, 0, 1, 1}, {2, 0, 3, 1}, {0, 1, 1, 3}, {2, 1, 3, 3}},
         {0, 0, 3, 3},
         "row 1 repeats"},
        {"bound too large", {{0, 0, 2, 1}}, {0, 0, 3, 1}, "bounding box"},
    };
    for (const Case& c : cases) {
        const std::string message = CheckBanded(c.rects, c.bound);
        // Only a part of the message is looked for, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
    }
    // Correct lists must pass as well. Here row 0 has two runs with a gap at x = 2, row 1 is
    // empty, and row 2 has a single run.
    EXPECT_EQ(
        CheckBanded(std::vector<Rect>{{0, 0, 2, 1}, {3, 0, 4, 1}, {0, 2, 2, 3}}, {0, 0, 4, 3}), "");
    // Bands that meet may share some runs, and equal bands may follow one another with a gap.
    EXPECT_EQ(
        CheckBanded(std::vector<Rect>{{0, 0, 2, 1}, {3, 0, 4, 1}, {0, 1, 2, 2}}, {0, 0, 4, 2}), "");
    // Both bands span 0 to 2, but row 1 lies empty between them, so they cannot be merged and are
    // not a repeat.
    EXPECT_EQ(CheckBanded(std::vector<Rect>{{0, 0, 2, 1}, {0, 2, 2, 3}}, {0, 0, 2, 3}), "");
}

// The three colours of one figure are one drawing: they differ only in the body, which is
// black, dark red or grey by colour kind, and in the rim that gives the body's edge a second
// tone: grey on black, red on dark red, and black on grey. The dark red costume follows the black
// one pixel for pixel; the grey one places its rim on its own, so that its thin limbs are not the
// black costume's two tones. In each colour the body covers more of the figure than the rim.
TEST(FigurePictures, BodyColourFollowsTheColourKind) {
    // QImage::pixel returns opaque pixels with alpha 255, so the catalogue's plain RGB values get
    // the same top byte before they are compared.
    const QRgb black = 0xFF000000u | rgn::catalogue::BodyColours[0];
    const QRgb darkRed = 0xFF000000u | rgn::catalogue::BodyColours[1];
    const QRgb grey = 0xFF000000u | rgn::catalogue::BodyColours[2];
    const QRgb red = qRgb(255, 0, 0);
    // The sorting of pixels below relies on these exact colours, so a changed catalogue table
    // stops the test here rather than producing misleading counts.
    ASSERT_EQ(black, qRgb(0, 0, 0));
    ASSERT_EQ(darkRed, qRgb(128, 0, 0));
    ASSERT_EQ(grey, qRgb(128, 128, 128));
    namespace pictures = rgn::pictures;
    for (int shape = 0; shape < pictures::FigureShapes; ++shape) {
        const int first = pictures::Figure(pictures::FigureKind(shape, 0));
        SCOPED_TRACE("pictures " + std::to_string(first) + " to " + std::to_string(first + 2));
        const QImage kind0(PictureResource(pictures::Figure(pictures::FigureKind(shape, 0))));
        const QImage kind1(PictureResource(pictures::Figure(pictures::FigureKind(shape, 1))));
        const QImage kind2(PictureResource(pictures::Figure(pictures::FigureKind(shape, 2))));
        ASSERT_FALSE(kind0.isNull() || kind1.isNull() || kind2.isNull());
        // Slot 0 counts by the black and dark red pictures, slot 1 by the grey one. One pixel can
        // be body in one slot and rim in the other.
        int body[2] = {0, 0}; // black and dark red, grey
        int rim[2] = {0, 0};
        int differing = 0;
        int elsewhere = 0;
        for (int y = 0; y < kind0.height(); ++y) {
            for (int x = 0; x < kind0.width(); ++x) {
                const QRgb a = kind0.pixel(x, y);
                const QRgb b = kind1.pixel(x, y);
                const QRgb c = kind2.pixel(x, y);
                // Pixels equal in all three pictures belong to the shared drawing or the
                // background and say nothing about the costume.
                if (a == b && b == c) {
                    continue;
                }
                ++differing;
                const bool darkBody = a == black && b == darkRed;
                const bool lightRim = a == grey && b == red;
                // A differing pixel must be black with dark red, or grey with red, in the first
                // two pictures, and grey or black in the third. Any other combination means that
                // the drawings differ outside the costume.
                if (!(darkBody || lightRim) || !(c == grey || c == black)) {
                    ++elsewhere;
                    continue;
                }
                // The conditional picks the array and the index picks the colour. A pixel that is
                // black, dark red and black raises body[0] and rim[1]; one that is grey, red and
                // grey raises rim[0] and body[1].
                ++(darkBody ? body : rim)[0];
                ++(c == grey ? body : rim)[1];
            }
        }
        EXPECT_EQ(elsewhere, 0) << "of " << differing
                                << " differing pixels, these are neither body nor rim";
        const int outline = rgn::catalogue::Rows[std::size_t(first)].outlinePixels;
        // Says that the costume covers more than half of the figure, without losing a fraction to
        // integer division: 51 differing pixels out of 100 give 102 > 100.
        EXPECT_GT(2 * differing, outline)
            << "body and rim of " << differing << " pixels out of " << outline;
        // Each classified pixel adds one to body or rim in both slots, so the two totals are
        // equal. A body larger than its rim therefore covers more than half of the classified
        // pixels.
        for (int colour = 0; colour < 2; ++colour) {
            EXPECT_GT(rim[colour], 0) << (colour == 0 ? "black" : "grey");
            EXPECT_GT(body[colour], rim[colour]) << (colour == 0 ? "black" : "grey");
        }
    }
}

// The pictures as the game shows them, read back into the palette indices of the art tool.
art::PixelMap PaletteMapOf(const QImage& image) {
    // Pixels are appended row by row from the top, left to right, and exactly one per image pixel,
    // so the list always matches the stated width and height.
    art::PixelMap map;
    map.width = image.width();
    map.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::optional<int> index = art::PaletteIndexOfRgb(image.pixel(x, y) & 0xFFFFFFu);
            // A non-fatal check, because GoogleTest's fatal ones need a function returning void. A
            // colour outside the palette fails the calling test, and index 0 fills its place so
            // that later pixels do not shift.
            EXPECT_TRUE(index.has_value()) << "pixel (" << x << ", " << y << ")";
            map.pixels.push_back(index.value_or(0));
        }
    }
    return map;
}

// A digit, a figure or a puff stands on the desktop itself, so its edge must stand out at 3:1 on
// dark and light desktops alike, by the rule of tools/Contrast.h. Before the edges had two tones,
// black and dark red costumes vanished along their lower right on a dark desktop, the smoke on a
// light one, and the digits read at 64 to 90 % on both.
TEST(FigurePictures, EdgesReadOnDarkAndLightDesktops) {
    // Goes through all picture numbers and leaves it to the art tool's own rule to say which ones
    // must stand out, so the list is not repeated here.
    for (int number = 0; number < rgn::catalogue::PictureCount; ++number) {
        if (!art::MustReadOnAnyDesktop(number)) {
            continue;
        }
        const QImage picture(PictureResource(number));
        ASSERT_FALSE(picture.isNull()) << number;
        const art::PixelMap map = PaletteMapOf(picture);
        for (const std::uint32_t desktop : art::TestDesktops) {
            // The corner pixel serves as the background index, the same convention as in
            // NonKeyPixels. Each picture is measured against every test desktop separately, so a
            // good result on one cannot make up for a poor one on another.
            const art::EdgeReading reading = art::ReadEdge(map, map.at(0, 0), desktop);
            EXPECT_GE(reading.share(), art::LeastReadingShare)
                << "picture " << number << " on " << art::RgbText(desktop) << ": "
                << reading.reading << " of " << reading.edgePixels << " edge pixels read";
        }
    }
}

// The BMP files as the format reader of another program sees them.
TEST(PictureFiles, AreFourBitBitmapsWithTheStandardPalette) {
    // Listed in palette index order as red, green, blue. Order matters, since the pixel data of a
    // 4-bit bitmap holds only indices into this table.
    const unsigned char palette[16][3] = {
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    for (const rgn::catalogue::Row& row : rgn::catalogue::Rows) {
        SCOPED_TRACE("picture " + std::to_string(row.pictureNumber));
        QFile file(PictureResource(row.pictureNumber));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // 14 bytes of file header, 40 of info header and 16 palette entries of 4 bytes make 118.
        // Checking this first keeps all the fixed offsets read below inside the data.
        ASSERT_GE(bytes.size(), 118);
        // Going through unsigned char stops sign extension: a byte of 0x80 must read as 128 and
        // not as a huge unsigned value.
        const auto u8 = [&](int at) {
            return std::uint32_t(static_cast<unsigned char>(bytes[at]));
        };
        // BMP numbers are little-endian, so the low byte comes first: the bytes 0x76 0x00 read as
        // 118. The 32-bit reader joins two such halves the same way.
        const auto u16 = [&](int at) { return u8(at) | (u8(at + 1) << 8); };
        const auto u32 = [&](int at) { return u16(at) | (u16(at + 2) << 16); };
        // BMP rows are padded to a multiple of 4 bytes. A width of 26 needs 104 bits, and (104 +
        // 31) / 32 * 4 gives 16 bytes, although the pixels themselves fill only 13.
        const std::uint32_t rowBytes = (std::uint32_t(row.width) * 4 + 31) / 32 * 4;

        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        EXPECT_EQ(u32(2), std::uint32_t(bytes.size()));
        EXPECT_EQ(u32(10), 14u + 40u + 64u) << "pixel data offset";
        EXPECT_EQ(u32(14), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(u32(18), std::uint32_t(row.width));
        EXPECT_EQ(u32(22), std::uint32_t(row.height)) << "bottom-up rows";
        EXPECT_EQ(u16(26), 1u);
        EXPECT_EQ(u16(28), 4u) << "bits per pixel";
        EXPECT_EQ(u32(30), 0u) << "uncompressed";
        EXPECT_EQ(u32(38), 3780u);
        EXPECT_EQ(u32(42), 3780u);
        // In the BMP format a zero here means the full number of colours for the bit depth, which
        // is 16 at 4 bits, so both values describe the same palette.
        EXPECT_TRUE(u32(46) == 16u || u32(46) == 0u) << "colours used " << u32(46);
        EXPECT_EQ(std::uint32_t(bytes.size()), 118u + rowBytes * std::uint32_t(row.height));
        for (int i = 0; i < 16; ++i) {
            // The palette starts after the two headers, at 14 + 40 = 54, and stores each entry as
            // blue, green, red and a spare byte. The red of entry 1 is thus at 58 + 2 = 60.
            const int at = 54 + 4 * i;
            EXPECT_EQ(u8(at + 2), palette[i][0]) << "red of entry " << i;
            EXPECT_EQ(u8(at + 1), palette[i][1]) << "green of entry " << i;
            EXPECT_EQ(u8(at), palette[i][2]) << "blue of entry " << i;
        }
    }
}

// The icon file and its PNG twin show the same 32 x 32 picture with the same transparency.
TEST(IconFiles, IcoAndPngAgree) {
    QFile file(":/pictures/zivo.ico");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    // An icon file begins with a 6-byte directory header and a 16-byte entry per image, so 22
    // bytes cover every header field read below for a single image.
    ASSERT_GE(ico.size(), 22);
    const auto u8 = [&](int at) { return int(static_cast<unsigned char>(ico[at])); };
    EXPECT_EQ(u8(2) | (u8(3) << 8), 1) << "an icon, not a cursor";
    EXPECT_EQ(u8(4) | (u8(5) << 8), 1) << "one image";
    EXPECT_EQ(u8(6), 32);
    EXPECT_EQ(u8(7), 32);
    EXPECT_EQ(u8(8), 16) << "colours";
    EXPECT_EQ(u8(12) | (u8(13) << 8), 4) << "bits per pixel";

    // Both pictures are brought to one pixel format so that colour and alpha can be compared
    // directly. The format name selects Qt's ICO reader, which must be available to the test
    // program; if decoding fails, the null checks below catch it.
    const QImage fromIco = QImage::fromData(ico, "ICO").convertToFormat(QImage::Format_ARGB32);
    const QImage fromPng = QImage(":/pictures/zivo.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(fromIco.isNull());
    ASSERT_FALSE(fromPng.isNull());
    ASSERT_EQ(fromIco.size(), QSize(32, 32));
    ASSERT_EQ(fromPng.size(), QSize(32, 32));
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb a = fromIco.pixel(x, y);
            const QRgb b = fromPng.pixel(x, y);
            // Only full transparency is compared first. Where both pixels are transparent their
            // hidden colours may differ, since nobody sees them; elsewhere colour and alpha must
            // match exactly.
            ASSERT_EQ(qAlpha(a) == 0, qAlpha(b) == 0) << "mask differs at " << x << ", " << y;
            if (qAlpha(a) == 0) {
                ++transparent;
            } else {
                ASSERT_EQ(a, b) << "colour differs at " << x << ", " << y;
            }
        }
    }
    // Without any transparent pixel the mask comparison would prove little, as two fully opaque
    // pictures would pass it too.
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32 / 2) << "the figure fills most of the icon";
}

TEST(PictureWindowSize, FollowsTheCatalogueAndRefusesOtherNumbers) {
    struct Case {
        int first;
        int last;
        std::int16_t width;
        std::int16_t height;
    };
    const Case cases[] = {
        {0, 5, 390, 405}, {6, 10, 480, 570}, {11, 13, 2400, 795}, {14, 22, 480, 570}};
    // The four ranges join without a gap and together cover pictures 0 to 22. The sizes start at
    // -1, so a field that the call leaves unset is noticed.
    for (const Case& c : cases) {
        for (int n = c.first; n <= c.last; ++n) {
            rgn::PictureWindowSize size{-1, -1};
            ASSERT_TRUE(rgn::PictureWindowSizeOf(n, size)) << n;
            EXPECT_EQ(size.width, c.width) << n;
            EXPECT_EQ(size.height, c.height) << n;
        }
    }
    // The refused numbers include those directly outside the valid range, -1 and 23, and 10000,
    // which belongs to a balloon piece. A refusal must also leave the caller's size as it was,
    // hence the odd starting values 7 and 9.
    for (int n : {-1, 23, 24, 10000}) {
        rgn::PictureWindowSize size{7, 9};
        EXPECT_FALSE(rgn::PictureWindowSizeOf(n, size)) << n;
        EXPECT_EQ(size.width, 7);
        EXPECT_EQ(size.height, 9);
    }
}

// The balloon's pieces, as the balloon table lists them, in stored order.
struct Piece {
    // Runs from 10000 to 10007: four bodies, then the outline of each body in the same order, so
    // an outline's number is its body's plus 4.
    int number;
    Rect bound;
    std::vector<Rect> rects;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Rectangles are listed by band from the top and from left to right within a band;
// they are compared in order, so sorting them differently would fail.
const std::vector<Piece>& BalloonTable() {
    static const std::vector<Piece> table{
        {10000,
         {0, 1, 8, 18},
         {{7, 1, 8, 2},
          {5, 2, 8, 3},
          {3, 3, 8, 5},
          {2, 5, 8, 6},
          {1, 6, 8, 11},
          {2, 11, 8, 14},
          {1, 14, 8, 16},
          {0, 16, 5, 17},
          {0, 17, 3, 18}}},
        {10001,
         {0, 1, 7, 16},
         {{0, 1, 1, 2},
          {0, 2, 3, 3},
          {0, 3, 5, 5},
          {0, 5, 6, 6},
          {0, 6, 7, 11},
          {0, 11, 6, 12},
          {0, 12, 5, 14},
          {0, 14, 3, 15},
          {0, 15, 1, 16}}},
        {10002,
         {0, 1, 7, 16},
         {{6, 1, 7, 2},
          {4, 2, 7, 3},
          {2, 3, 7, 5},
          {1, 5, 7, 6},
          {0, 6, 7, 11},
          {1, 11, 7, 12},
          {2, 12, 7, 14},
          {4, 14, 7, 15},
          {6, 15, 7, 16}}},
        {10003,
         {0, 1, 8, 18},
         {{0, 1, 1, 2},
          {0, 2, 3, 3},
          {0, 3, 5, 5},
          {0, 5, 6, 6},
          {0, 6, 7, 11},
          {0, 11, 6, 14},
          {0, 14, 7, 16},
          {3, 16, 8, 17},
          {5, 17, 8, 18}}},
        {10004,
         {0, 1, 8, 18},
         {{7, 1, 8, 2},
          {5, 2, 7, 3},
          {3, 3, 5, 4},
          {3, 4, 4, 5},
          {2, 5, 3, 6},
          {1, 6, 2, 11},
          {2, 11, 3, 12},
          {2, 12, 4, 13},
          {2, 13, 3, 14},
          {1, 14, 2, 15},
          {1, 15, 2, 16},
          {5, 15, 8, 16},
          {0, 16, 1, 17},
          {3, 16, 5, 17},
          {0, 17, 3, 18}}},
        {10005,
         {0, 1, 7, 16},
         {{0, 1, 1, 2},
          {1, 2, 3, 3},
          {3, 3, 5, 4},
          {4, 4, 5, 5},
          {5, 5, 6, 6},
          {6, 6, 7, 11},
          {5, 11, 6, 12},
          {4, 12, 5, 13},
          {3, 13, 5, 14},
          {1, 14, 3, 15},
          {0, 15, 1, 16}}},
        {10006,
         {0, 1, 7, 16},
         {{6, 1, 7, 2},
          {4, 2, 6, 3},
          {2, 3, 4, 4},
          {2, 4, 3, 5},
          {1, 5, 2, 6},
          {0, 6, 1, 11},
          {1, 11, 2, 12},
          {2, 12, 3, 13},
          {2, 13, 4, 14},
          {4, 14, 6, 15},
          {6, 15, 7, 16}}},
        {10007,
         {0, 1, 8, 18},
         {{0, 1, 1, 2},
          {1, 2, 3, 3},
          {3, 3, 5, 4},
          {4, 4, 5, 5},
          {5, 5, 6, 6},
          {6, 6, 7, 11},
          {5, 11, 6, 12},
          {4, 12, 6, 13},
          {5, 13, 6, 14},
          {6, 14, 7, 15},
          {0, 15, 3, 16},
          {6, 15, 7, 16},
          {3, 16, 5, 17},
          {7, 16, 8, 17},
          {5, 17, 8, 18}}},
    };
    return table;
}

// Turns a piece number into a store index by subtracting the base. There is no range check, so
// callers must pass only numbers of existing pieces.
const rgn::TalkRGNDataRecord& TalkRecord(int pieceNumber) {
    return rgn::TalkRGNData[pieceNumber - rgn::TalkPieceBase];
}

// Capped at 15 for the same reason as the picture records; the longest pieces of the table, 10004
// and 10007, have exactly 15 rectangles.
std::vector<Rect> TalkRects(int pieceNumber) {
    const rgn::TalkRGNDataRecord& record = TalkRecord(pieceNumber);
    return RectsOf(record.rects, std::min<std::uint32_t>(record.rdh.nCount, 15));
}

TEST_F(FilledStores, BalloonPiecesMatchTheirTable) {
    for (const Piece& piece : BalloonTable()) {
        SCOPED_TRACE("piece " + std::to_string(piece.number));
        const rgn::TalkRGNDataRecord& record = TalkRecord(piece.number);
        EXPECT_EQ(record.rdh.dwSize, 32u);
        EXPECT_EQ(record.rdh.iType, win32::RDH_RECTANGLES);
        EXPECT_EQ(record.rdh.nCount, piece.rects.size());
        EXPECT_EQ(record.rdh.nRgnSize, 16u * piece.rects.size());
        const Rect bound{record.rdh.rcBound.left, record.rdh.rcBound.top, record.rdh.rcBound.right,
                         record.rdh.rcBound.bottom};
        EXPECT_EQ(bound, piece.bound);
        EXPECT_EQ(TalkRects(piece.number), piece.rects);
        // This checks the table itself, so a slip made in typing it in is caught even if the store
        // repeats the same slip.
        EXPECT_EQ(CheckBanded(piece.rects, piece.bound), "");
        // The start of the unused part is taken from the table rather than from the record, so a
        // wrong count in the record cannot move it.
        const std::size_t used = piece.rects.size() * sizeof(win32::RECT);
        EXPECT_TRUE(AllZero(reinterpret_cast<const char*>(record.rects) + used,
                            sizeof record.rects - used));
    }
}

TEST_F(FilledStores, BalloonOutlinesLieInsideTheirBodies) {
    for (int body = 10000; body <= 10003; ++body) {
        const Pixels bodyPixels = PixelsOf(TalkRects(body));
        const Pixels outline = PixelsOf(TalkRects(body + 4));
        // An empty set is contained in every other set, so without this check a missing outline
        // would pass the test below.
        EXPECT_FALSE(outline.empty());
        EXPECT_TRUE(
            std::includes(bodyPixels.begin(), bodyPixels.end(), outline.begin(), outline.end()))
            << "piece " << body + 4 << " leaves piece " << body;
    }
}

TEST_F(FilledStores, BalloonEndsAreMirrorImages) {
    // Mirror x within the piece's own width: 7 pixels without the tail, 8 with it.
    const struct {
        int piece;
        int mirrorOf;
        int width;
    } cases[] = {{10002, 10001, 7}, {10003, 10000, 8}};
    for (const auto& c : cases) {
        Pixels mirrored;
        // Column x moves to width - 1 - x and rows stay put. Pixel (0, 1) of piece 10001 goes to 7
        // - 1 - 0 = 6, which is the single pixel {6, 1, 7, 2} of piece 10002. Comparing pixels
        // makes the order and cutting of the rectangles irrelevant.
        for (const auto& [x, y] : PixelsOf(TalkRects(c.mirrorOf))) {
            mirrored.insert({c.width - 1 - x, y});
        }
        EXPECT_TRUE(PixelsOf(TalkRects(c.piece)) == mirrored)
            << "piece " << c.piece << " is not the mirror image of " << c.mirrorOf;
    }
}

// In a process of its own, so that no other test has filled the stores yet: they start zero,
// InitRGNData fills records 0 to 22 and nothing else, InitTalkRGNData fills the balloon store.
int CheckStoresFromProcessStart() {
    // The zero checks must come before any fill. Each failure has its own return value and
    // message, so the exit code alone tells which step went wrong.
    if (!AllZero(rgn::PictureRGNData, sizeof rgn::PictureRGNData)) {
        std::fprintf(stderr, "picture store not zero at start\n");
        return 1;
    }
    if (!AllZero(rgn::TalkRGNData, sizeof rgn::TalkRGNData)) {
        std::fprintf(stderr, "balloon store not zero at start\n");
        return 2;
    }
    rgn::InitRGNData();
    for (int n = 0; n < rgn::PictureCount; ++n) {
        if (rgn::PictureRGNData[n].rdh.nCount !=
            std::uint32_t(rgn::catalogue::Rows[std::size_t(n)].rectangleCount)) {
            std::fprintf(stderr, "record %d not filled\n", n);
            return 3;
        }
    }
    if (!AllZero(&rgn::PictureRGNData[23], sizeof(rgn::RGNDataRecord))) {
        std::fprintf(stderr, "record 23 filled\n");
        return 4;
    }
    // Has to run before InitTalkRGNData, as afterwards a stray write by InitRGNData could no
    // longer be told from the proper contents.
    if (!AllZero(rgn::TalkRGNData, sizeof rgn::TalkRGNData)) {
        std::fprintf(stderr, "InitRGNData touched the balloon store\n");
        return 5;
    }
    rgn::InitTalkRGNData();
    for (const Piece& piece : BalloonTable()) {
        if (TalkRecord(piece.number).rdh.nCount != piece.rects.size()) {
            std::fprintf(stderr, "piece %d not filled\n", piece.number);
            return 6;
        }
    }
    return 0;
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the suffix matters: a
// forked child starts with a copy of the parent's memory, and stores already filled by the fixture
// would fail the first check.
TEST(RegionStoresDeathTest, ZeroUntilFilledInAFreshProcess) {
    // std::exit turns the result of the check into the exit code of the child process, where 0
    // means that every step passed. The fills happen in the child only and leave the stores of the
    // parent untouched.
    EXPECT_EXIT(std::exit(CheckStoresFromProcessStart()), testing::ExitedWithCode(0), "");
}

} // namespace
