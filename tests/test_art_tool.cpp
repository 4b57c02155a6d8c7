// The art tool: the outline rule and the file writers on small maps, and the tool itself run on
// the repository, which must give back the committed files byte for byte.
#include "tools/BitmapFiles.h"
#include "tools/Contrast.h"
#include "tools/Outline.h"
#include "tools/PixelMap.h"
#include "tools/ThemeIcons.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace rgn::catalogue {
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace rgn::catalogue

namespace {

using art::Rect;

art::PixelMap Map(const std::string& text, bool allowTransparent = false) {
    const art::ParseResult parsed = art::ParsePixelMap(text, allowTransparent);
    EXPECT_EQ(parsed.error, "");
    return parsed.map;
}

// A map whose '.' is the key colour and whose '#' and 'o' are two other colours.
std::string Fixture(int width, const std::vector<std::string>& rows) {
    std::string text = "size " + std::to_string(width) + " " + std::to_string(rows.size()) +
                       "\ncolour . white\ncolour # black\ncolour o red\npixels\n";
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

struct OutlineCase {
    const char* name;
    int width;
    std::vector<std::string> rows;
    std::vector<Rect> rects;
};

void PrintTo(const OutlineCase& c, std::ostream* out) {
    *out << c.name;
}

class OutlineRule : public testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineRule, GivesTheBandedRectangles) {
    const OutlineCase& c = GetParam();
    const art::PixelMap map = Map(Fixture(c.width, c.rows));
    const art::Outline outline = art::OutlineOf(map, map.at(0, 0));
    EXPECT_EQ(outline.rects, c.rects);
    EXPECT_EQ(art::CheckBanded(outline.rects, outline.bound), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineRule,
    testing::Values(
        OutlineCase{
            "colours_inside_do_not_split_runs", 5, {".....", ".#o#.", "....."}, {{1, 1, 4, 2}}},
        OutlineCase{"key_pixel_splits_a_row",
                    6,
                    {"......", ".##.#.", "......"},
                    {{1, 1, 3, 2}, {4, 1, 5, 2}}},
        OutlineCase{
            "equal_rows_form_one_band", 4, {"....", ".##.", ".##.", ".##."}, {{1, 1, 3, 4}}},
        OutlineCase{"a_changed_row_starts_a_band",
                    5,
                    {".....", ".##..", ".##..", ".###."},
                    {{1, 1, 3, 3}, {1, 3, 4, 4}}},
        OutlineCase{"an_empty_row_keeps_equal_rows_apart",
                    4,
                    {"....", ".##.", "....", ".##."},
                    {{1, 1, 3, 2}, {1, 3, 3, 4}}},
        OutlineCase{"runs_reach_the_edges", 3, {".##", "###"}, {{1, 0, 3, 1}, {0, 1, 3, 2}}},
        OutlineCase{"hole_in_the_middle",
                    5,
                    {".....", ".###.", ".#.#.", ".###."},
                    {{1, 1, 4, 2}, {1, 2, 2, 3}, {3, 2, 4, 3}, {1, 3, 4, 4}}}),
    [](const testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

TEST(OutlineRule, KeyIsTheTopLeftColourWhateverItIs) {
    const art::PixelMap map = Map("size 3 2\ncolour m magenta\ncolour w white\npixels\nmww\nwmm\n");
    const art::Outline outline = art::OutlineOf(map, map.at(0, 0));
    EXPECT_EQ(outline.rects, (std::vector<Rect>{{1, 0, 3, 1}, {0, 1, 1, 2}}));
    EXPECT_EQ(outline.pixelCount, 3);
    EXPECT_EQ(outline.bound, (Rect{0, 0, 3, 2}));
}

TEST(PixelMapParser, ReportsTheLineOfAMistake) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"size 2 1\ncolour . white\npixels\n.x\n", "line 4: character 'x'"},
        {"size 2 1\ncolour . white\npixels\n...\n", "line 4: pixel row has 3"},
        {"size 2 2\ncolour . white\npixels\n..\n", "1 pixel rows, want 2"},
        {"size 2 1\ncolour . beige\npixels\n..\n", "line 2: unknown colour 'beige'"},
        {"size 2 1\ncolour . white\ncolour . black\npixels\n..\n", "line 3: character '.' has two"},
        {"size 2 1\ncolour - transparent\npixels\n--\n", "unknown colour 'transparent'"},
    };
    for (const Case& c : cases) {
        const std::string error = art::ParsePixelMap(c.text, false).error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    EXPECT_EQ(art::ParsePixelMap("size 2 1\ncolour - transparent\npixels\n--\n", true).error, "");
}

TEST(BmpWriter, StoresRowsBottomUpTwoPixelsABytePaddedToFourBytes) {
    // Three pixels a row: two bytes of pixels, two of padding.
    const art::PixelMap map = Map("size 3 2\ncolour k black\ncolour r red\ncolour w white\n"
                                  "colour g grey\npixels\nkrw\nggk\n");
    const art::Bytes bytes = art::BmpFile(map);
    ASSERT_EQ(bytes.size(), 118u + 8u);
    const art::Bytes pixels(bytes.begin() + 118, bytes.end());
    // Bottom row first: grey grey black; then black red white (9 is red, 15 white, 8 grey).
    EXPECT_EQ(pixels, (art::Bytes{0x88, 0x00, 0, 0, 0x09, 0xF0, 0, 0}));
}

TEST(IcoWriter, SetsTheMaskWhereTheMapIsTransparent) {
    std::string text = "size 32 32\ncolour - transparent\ncolour k black\ncolour w white\npixels\n";
    text += "-" + std::string(30, 'w') + "k\n"; // top row: first pixel transparent
    for (int y = 1; y < 32; ++y) {
        text += std::string(32, 'w') + "\n";
    }
    const art::Bytes bytes = art::IcoFile(Map(text, true));
    const std::size_t image = 6 + 16 + 40 + 64;
    ASSERT_EQ(bytes.size(), image + 32 * 16 + 32 * 4);
    // The top row is stored last in both the colour image and the mask.
    const std::size_t topColourRow = image + 31 * 16;
    EXPECT_EQ(bytes[topColourRow], 0x0F) << "transparent pixel is black, its neighbour white";
    EXPECT_EQ(bytes[topColourRow + 15], 0xF0);
    const std::size_t topMaskRow = image + 32 * 16 + 31 * 4;
    EXPECT_EQ(bytes[topMaskRow], 0x80);
    EXPECT_EQ(bytes[topMaskRow + 1], 0x00);
    EXPECT_EQ(bytes[image + 32 * 16], 0x00) << "bottom row has no transparent pixel";
}

// Each theme icon is the 32 x 32 map scaled by nearest neighbour to fill its whole square: no
// pixel is blended and no border is left. Sizes that are not a multiple of 16 sample the map.
TEST(ThemeIcons, FillTheirSquareByNearestNeighbour) {
    // A map in which almost every pixel differs from its neighbours, with a transparent corner.
    art::PixelMap icon;
    icon.width = icon.height = 32;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            icon.pixels.push_back(x == 0 && y == 0 ? art::Transparent : (x + 3 * y) % 16);
        }
    }
    // The map's pixel that gives pixel v of the output, along either axis.
    struct Case {
        int size;
        int (*source)(int v);
    };
    const Case cases[] = {
        {16, [](int v) { return 2 * v; }},
        {24, [](int v) { return v + v / 3; }}, // every fourth row and column is left out
        {32, [](int v) { return v; }},
        {48, [](int v) { return 2 * (v / 3); }}, // the 16 px image, each pixel three times
        {64, [](int v) { return v / 2; }},
        {128, [](int v) { return v / 4; }},
        {256, [](int v) { return v / 8; }},
    };
    ASSERT_EQ(std::size(cases), art::ThemeIconSizes.size());
    for (const Case& c : cases) {
        const art::PixelMap scaled = art::ThemeIconMap(icon, c.size);
        ASSERT_EQ(scaled.width, c.size);
        ASSERT_EQ(scaled.height, c.size);
        int wrong = 0;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                const int expected = icon.at(c.source(x), c.source(y));
                if (scaled.at(x, y) != expected && wrong++ < 3) {
                    ADD_FAILURE() << c.size << " px: pixel (" << x << ", " << y << ") is "
                                  << scaled.at(x, y) << ", want " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.size << " px";
    }
    EXPECT_EQ(art::ThemeIconPath(48), "data/icons/hicolor/48x48/apps/zivo.png");
}

// The icon check counts what a desktop would draw: only fully opaque palette colours fill the
// square; a pixel of partial alpha, an opaque colour outside the palette, or a transparent pixel
// that keeps a colour is blended. A size whose share strays from the 32 px one's by more than
// the tolerance is named.
TEST(ThemeIcons, CheckCountsOpaqueAndBlendedPixels) {
    const std::vector<std::uint32_t> pixels{0xFF000000u, 0xFFFF0000u, 0x00000000u,
                                            0x80FF0000u, 0xFF123456u, 0x00FFFFFFu,
                                            0xFFC0C0C0u, 0x00000000u, 0xFFFFFFFFu};
    const art::IconFill fill = art::MeasureIcon(3, pixels);
    EXPECT_EQ(fill.opaque, 4);
    EXPECT_EQ(fill.blended, 3);
    EXPECT_EQ(art::MeasureIcon(4, pixels).blended, 16) << "the wrong number of pixels";

    const auto square = [](int size, int opaque) {
        std::vector<std::uint32_t> argb(std::size_t(size * size), 0u);
        std::fill_n(argb.begin(), opaque, 0xFF000000u);
        return art::MeasureIcon(size, argb);
    };
    // 32 px: 646 of 1024 opaque (63.1 %); 24 px: 355 of 576 (61.6 %) is near enough, and 162
    // (28.1 %), the 16 px image on a transparent border, is not.
    EXPECT_EQ(art::IconProblems({square(24, 355), square(32, 646)}), "");
    EXPECT_EQ(art::IconProblems({square(24, 162), square(32, 646)}),
              "icon 24 px: 28.1 % of its pixels are opaque, the 32 px one 63.1 %\n");
    EXPECT_EQ(art::IconProblems({fill}), "no 32 px icon to compare the others with\n");
}

// The committed icon files, read as a desktop reads them.
TEST(ThemeIcons, CommittedFilesFillTheirSquare) {
    std::vector<art::IconFill> fills;
    for (const int size : art::ThemeIconSizes) {
        const QString path =
            QDir(ZIVO_SOURCE_DIR).filePath(QString::fromStdString(art::ThemeIconPath(size)));
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size)) << path.toStdString();
        std::vector<std::uint32_t> argb;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                argb.push_back(image.pixel(x, y));
            }
        }
        fills.push_back(art::MeasureIcon(size, argb));
    }
    EXPECT_EQ(art::IconProblems(fills), "") << art::IconTable(fills);
}

// The edge rule on small maps: '.' is the key, 'k' black, 'g' grey, 'l' light grey.
struct EdgeCase {
    const char* name;
    std::vector<std::string> rows;
    std::uint32_t desktop;
    int edgePixels;
    int reading;
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.name;
}

class EdgeRule : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeRule, CountsTheEdgePixelsThatRead) {
    const EdgeCase& c = GetParam();
    std::string text =
        "size " + std::to_string(c.rows[0].size()) + " " + std::to_string(c.rows.size()) +
        "\ncolour . white\ncolour k black\ncolour g grey\ncolour l light-grey\npixels\n";
    for (const std::string& row : c.rows) {
        text += row + "\n";
    }
    const art::PixelMap map = Map(text);
    const art::EdgeReading reading = art::ReadEdge(map, map.at(0, 0), c.desktop);
    EXPECT_EQ(reading.edgePixels, c.edgePixels);
    EXPECT_EQ(reading.reading, c.reading);
}

const std::vector<std::string> BlackRingOnGrey{"......", ".kkkk.", ".kggk.",
                                               ".kggk.", ".kkkk.", "......"};

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeRule,
    testing::Values(
        // Grey is 2.6:1 on #D0D0D0 and light grey 1.2:1: neither reads there.
        EdgeCase{"one_tone_vanishes_on_its_own_side",
                 {".....", ".ggg.", ".ggg.", "....."},
                 0xD0D0D0u,
                 6,
                 0},
        EdgeCase{"one_tone_reads_on_the_other_side",
                 {".....", ".ggg.", ".ggg.", "....."},
                 0x111111u,
                 6,
                 6},
        // The black ring reads on a light desktop by itself; on a dark one each side of the ring
        // shows through the grey one step inward, but a corner looks inward only along the ring.
        EdgeCase{"ring_on_a_light_desktop", BlackRingOnGrey, 0xD0D0D0u, 12, 12},
        EdgeCase{"ring_on_a_dark_desktop", BlackRingOnGrey, 0x000000u, 12, 8},
        // Across a one-pixel line the step inward is the desktop again, and the grey ends along
        // the line do not count for the black pixels between them.
        EdgeCase{"thin_line_has_no_inside", {"......", ".gkkg.", "......"}, 0x000000u, 4, 2},
        // The map's border counts as desktop: a picture that touches it has an edge there.
        EdgeCase{"the_border_is_outside", {".ll", ".ll", ".ll"}, 0xFFFFFFu, 6, 0},
        EdgeCase{"nothing_reads_through_the_key", {"...", "l.l", "..."}, 0xFFFFFFu, 2, 0}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// 3:1 is where the rule draws the line, and the palette's greys sit on either side of it.
TEST(EdgeRule, ContrastOfThePaletteGreys) {
    EXPECT_NEAR(art::Contrast(0xFFFFFFu, 0x000000u), 21.0, 1e-9);
    EXPECT_NEAR(art::Contrast(0x808080u, 0xD0D0D0u), 2.56, 0.01);
    EXPECT_NEAR(art::Contrast(0x808080u, 0x111111u), 4.78, 0.01);
    EXPECT_DOUBLE_EQ(art::Contrast(0x111111u, 0xC0C0C0u), art::Contrast(0xC0C0C0u, 0x111111u));
}

const QStringList& CommittedOutputs() {
    static const QStringList outputs = [] {
        QStringList list;
        for (int n = 0; n <= 22; ++n) {
            list << QString("pictures/%1.bmp").arg(n, 2, 10, QChar('0'));
        }
        list << "pictures/zivo.ico"
             << "pictures/zivo.png"
             << "pictures/contact-sheet.png"
             << "rgn/mod_RGN_Data_Pictures.cpp"
             << "rgn/mod_RGN_Data_Talk.cpp";
        for (const int size : art::ThemeIconSizes) {
            list << QString::fromStdString(art::ThemeIconPath(size));
        }
        return list;
    }();
    return outputs;
}

struct ToolRun {
    int exitCode;
    std::string output;
};

ToolRun RunTool(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(ZIVO_ART_TOOL, arguments);
    EXPECT_TRUE(tool.waitForFinished(60000)) << "the tool did not finish";
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            tool.readAll().toStdString()};
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ArtTool, RunAgainGivesTheCommittedFiles) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const ToolRun run = RunTool({"--root", ZIVO_SOURCE_DIR, "--out", out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const QString& relative : CommittedOutputs()) {
        const QByteArray made = ReadAll(out.filePath(relative));
        const QByteArray committed = ReadAll(QDir(ZIVO_SOURCE_DIR).filePath(relative));
        EXPECT_TRUE(made == committed) << relative.toStdString() << " differs: run zivo-art";
    }
}

TEST(ArtTool, CheckModePassesOnTheRepository) {
    const ToolRun run = RunTool({"--root", ZIVO_SOURCE_DIR, "--check"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A copy of the repository's pixel maps and of every committed output, in which a test changes a
// map and runs the tool.
class RepositoryCopy : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        const QDir source(QDir(ZIVO_SOURCE_DIR).filePath("pictures/src"));
        ASSERT_TRUE(QDir(root.path()).mkpath("pictures/src"));
        for (const QString& name : source.entryList({"*.txt"}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(source.filePath(name), root.filePath("pictures/src/" + name)));
        }
        for (const QString& relative : CommittedOutputs()) {
            QDir(root.path()).mkpath(QFileInfo(relative).path());
            ASSERT_TRUE(
                QFile::copy(QDir(ZIVO_SOURCE_DIR).filePath(relative), root.filePath(relative)));
        }
    }

    // Replaces pixel row `row` (0 at the top) of pictures/src/<name>.txt, which must have been
    // `before`.
    void ReplacePixelRow(const QString& name, int row, const QByteArray& before,
                         const QByteArray& after) {
        const QString path = root.filePath("pictures/src/" + name + ".txt");
        QList<QByteArray> lines = ReadAll(path).split('\n');
        const qsizetype pixels = lines.indexOf("pixels");
        ASSERT_GE(pixels, 0) << name.toStdString();
        ASSERT_LT(pixels + 1 + row, lines.size());
        QByteArray& line = lines[pixels + 1 + row];
        ASSERT_EQ(line.toStdString(), before.toStdString()) << name.toStdString() << " row " << row;
        line = after;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n'));
    }

    QTemporaryDir root;
};

// One smoke pixel turned to the key colour: the tool must say which picture misses its row and
// by how much, and --check must find the stale files.
TEST_F(RepositoryCopy, SaysHowAPictureMissesItsRow) {
    // Record 9's last band is one pixel, (17, 21) and (17, 22); take away the lower one.
    ReplacePixelRow("09", 22, ".................K..............", QByteArray(32, '.'));
    if (HasFatalFailure()) {
        return;
    }

    const ToolRun run = RunTool({"--root", root.path(), "--check"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("picture 9 (smoke frame 4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("pixels 101, want 102 (add 1)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("rcBound (11, 5, 20, 22), want (11, 5, 20, 23)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("rectangle 12 is (17, 21, 18, 22), want (17, 21, 18, 23)"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("row  21       [17,18)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("pictures/09.bmp: differs"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("picture 8 ("), std::string::npos) << "only picture 9 is off";
}

// The balloon's records come from its maps: widening the right end's lower curve by one pixel
// moves the end's rectangle and its outline's, and only the balloon's source goes stale.
TEST_F(RepositoryCopy, BalloonRecordsFollowTheirMaps) {
    ReplacePixelRow("balloon-right", 14, "wkk....", "wwkk...");
    if (HasFatalFailure()) {
        return;
    }
    const ToolRun stale = RunTool({"--root", root.path(), "--check"});
    EXPECT_EQ(stale.exitCode, 1);
    EXPECT_EQ(stale.output, "rgn/mod_RGN_Data_Talk.cpp: differs from what the pixel maps give\n");

    const ToolRun written = RunTool({"--root", root.path()});
    ASSERT_EQ(written.exitCode, 0) << written.output;
    const QByteArray talk = ReadAll(root.filePath("rgn/mod_RGN_Data_Talk.cpp"));
    EXPECT_TRUE(talk.contains("TalkRGNData[1].rects[7] = {0, 14, 4, 15};\n")) << "piece 10001";
    EXPECT_TRUE(talk.contains("TalkRGNData[5].rects[9] = {2, 14, 4, 15};\n")) << "piece 10005";
    EXPECT_EQ(RunTool({"--root", root.path(), "--check"}).exitCode, 0);
}

// A dotted row gives the right end's outline 16 rectangles, one more than a balloon record holds:
// the tool names the piece and writes nothing, since the source would store past the record.
TEST_F(RepositoryCopy, RefusesAPieceThatOverflowsItsRecord) {
    ReplacePixelRow("balloon-right", 7, "wwwwwwk", "kwkwkwk");
    if (HasFatalFailure()) {
        return;
    }
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const ToolRun run = RunTool({"--root", root.path(), "--out", out.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("piece 10005 (outline of piece 10001, "
                              "pictures/src/balloon-right.txt) is no balloon record:\n"
                              "  more than the 15 rectangles a record holds\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("piece 10005: 16 rectangles"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("piece 10001 ("), std::string::npos) << "the end itself fits";
    EXPECT_TRUE(QDir(out.path()).isEmpty()) << "nothing is written";
    EXPECT_EQ(RunTool({"--root", root.path(), "--check"}).exitCode, 1);
}

// A black costume whose rim is black too vanishes on a dark desktop (only its face, hands and
// headband are left): the tool names the picture, the desktop and the share, and fails.
TEST_F(RepositoryCopy, SaysWhichFigureDoesNotReadOnADesktop) {
    const QString path = root.filePath("pictures/src/17.txt");
    QByteArray text = ReadAll(path);
    for (const char* rim : {"r", "R"}) {
        const QByteArray grey = QByteArray("\ncolour ") + rim + " grey\n";
        ASSERT_TRUE(text.contains(grey)) << rim;
        text.replace(grey, QByteArray("\ncolour ") + rim + " black\n");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    const ToolRun run = RunTool({"--root", root.path(), "--check", "--contrast"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("picture 17 (figure kind 3: stout, black): 9 of 134 edge pixels "
                              "(6.7 %) read on #000000, want at least 90 %"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("picture 17 (figure kind 3: stout, black): 9 of 134 edge pixels "
                              "(6.7 %) read on #111111"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("read on #D0D0D0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("     17   134     6.7 %     6.7 %    97.8 %    97.8 %"),
              std::string::npos)
        << "the table\n"
        << run.output;
    EXPECT_NE(run.output.find("pictures/17.bmp: differs"), std::string::npos) << run.output;
}

} // namespace
