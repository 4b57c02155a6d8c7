/*
 * Traces the pictures and balloon pieces into outlines, compares them with the catalogue and
 * gathers the outlines and a text report in one CheckResult. Pictures come first, then the balloon
 * pieces, then the contrast check, and each step appends to the same report and can only clear
 * allMatch, not set it again. A problem does not stop the run, so one run reports the misses of
 * all records. The last step works out fitsStores from the collected records, so it has to follow
 * both tracing steps.
 */
#include "tools/Checks.h"

#include "tools/Contrast.h"
#include "tools/Palette.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace art {

namespace catalogue = rgn::catalogue;

namespace {

// Six upper-case hex digits, the form in which the key colours appear in the report.
std::string Rgb(std::uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

// What any record must keep, whatever it shows.
std::string RecordProblems(const Outline& outline, int capacity) {
    std::string problems;
    // Reported here as text; TraceAndCheck tests the same limit again for fitsStores, which
    // decides more than a mismatch does.
    if (outline.rects.size() > std::size_t(capacity)) {
        problems += "  more than the " + std::to_string(capacity) + " rectangles a record holds\n";
    }
    const std::string banded = CheckBanded(outline.rects, outline.bound);
    if (!banded.empty()) {
        problems += "  not banded: " + banded + "\n";
    }
    return problems;
}

// Compares one picture with its catalogue row; returns the problems, one per line.
std::string RowProblems(const catalogue::Row& row, const PixelMap& map, const Outline& outline) {
    std::string problems;
    if (map.width != row.width || map.height != row.height) {
        problems += "  size " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                    ", want " + std::to_string(row.width) + " x " + std::to_string(row.height) +
                    "\n";
        // With another size the remaining figures would differ as a consequence, so only the size
        // is reported.
        return problems;
    }
    // Colours are compared, not palette indices, because the catalogue gives its key as an RGB
    // value.
    const std::uint32_t key = RgbOf(map.at(0, 0));
    if (key != catalogue::KeyRgb(row.key)) {
        problems += "  key colour (top-left pixel) " + Rgb(key) + ", want " +
                    Rgb(catalogue::KeyRgb(row.key)) + "\n";
    }
    if (int(outline.rects.size()) != row.rectangleCount) {
        problems += "  rectangles " + std::to_string(outline.rects.size()) + " in " +
                    std::to_string(outline.bands.size()) + " bands, want " +
                    std::to_string(row.rectangleCount) + "\n";
    }
    // The hint tells whoever edits the map which way to go: 510 pixels where 500 are wanted gives
    // "remove 10".
    if (outline.pixelCount != row.outlinePixels) {
        problems += "  pixels " + std::to_string(outline.pixelCount) + ", want " +
                    std::to_string(row.outlinePixels) + " (" +
                    (outline.pixelCount > row.outlinePixels ? "remove " : "add ") +
                    std::to_string(std::abs(outline.pixelCount - row.outlinePixels)) + ")\n";
    }
    if (!(outline.bound == row.bound)) {
        problems += "  rcBound " + ToString(outline.bound) + ", want " + ToString(row.bound) + "\n";
    }
    for (const catalogue::ListedRecord& listed : catalogue::ListedRecords) {
        if (listed.pictureNumber != row.pictureNumber) {
            continue;
        }
        for (int i = 0; i < listed.count; ++i) {
            // The index test comes first, so a trace with fewer rectangles than the list is
            // reported as "missing" and not read past its end.
            if (i >= int(outline.rects.size()) ||
                !(outline.rects[std::size_t(i)] == listed.rects[i])) {
                problems += "  rectangle " + std::to_string(i) + " is " +
                            (i < int(outline.rects.size()) ? ToString(outline.rects[std::size_t(i)])
                                                           : std::string("missing")) +
                            ", want " + ToString(listed.rects[i]) + "\n";
                // One wrong rectangle often shifts those after it, so only the first difference is
                // reported. The break leaves just this list; the search through ListedRecords goes
                // on.
                break;
            }
        }
    }
    return problems + RecordProblems(outline, catalogue::PictureRecordRects);
}

std::string Bands(const std::string& what, const Outline& outline) {
    return what + ": " + std::to_string(outline.rects.size()) + " rectangles, " +
           std::to_string(outline.pixelCount) + " pixels, rcBound " + ToString(outline.bound) +
           ", bands:\n" + DescribeBands(outline);
}

// An unknown number still gets a text, so the piece can be reported; the completeness test at the
// end of CheckBalloon then rejects it.
std::string TalkRole(int piece) {
    for (const catalogue::TalkPiece& known : catalogue::TalkPieces) {
        if (known.pieceNumber == piece) {
            return known.role;
        }
    }
    return "no piece of the catalogue";
}

// Adds the problems of one record to the result, and its bands when asked or when it misses.
void Report(CheckResult& result, const std::string& what, const std::string& problems,
            const std::string& misses, const Outline& outline, bool explain) {
    if (!problems.empty()) {
        result.allMatch = false;
        result.report += what + " " + misses + ":\n" + problems;
    }
    if (!problems.empty() || explain) {
        // Cuts the role and path off the heading: "picture 3 (role, path)" becomes "picture 3".
        // Without " (" the whole text stays.
        result.report += Bands(what.substr(0, what.find(" (")), outline);
    }
}

void CheckPictures(const Sources& sources, const std::set<int>& explain, CheckResult& result) {
    for (const PictureSource& source : sources.pictures) {
        const catalogue::Row& row = *source.row;
        // The top-left pixel names the key colour, so a map has to keep that corner outside its
        // figure.
        Outline outline = OutlineOf(source.map, source.map.at(0, 0));
        Report(result,
               "picture " + std::to_string(row.pictureNumber) + " (" + row.role + ", " +
                   source.mapPath + ")",
               RowProblems(row, source.map, outline), "misses its catalogue row", outline,
               explain.count(row.pictureNumber) != 0);
        // The outline is moved away here, so Report has to use it before this line.
        result.pictures.push_back(
            {row.pictureNumber, row.role, source.mapPath, std::move(outline)});
    }
    for (const catalogue::Group& group : catalogue::IdenticalOutlines) {
        // The picture number serves as the index, so the sources have to come in number order,
        // starting at 0 and without gaps.
        const Outline& first = result.pictures[std::size_t(group.first)].outline;
        for (int n = group.first + 1; n <= group.last; ++n) {
            // Only the rectangles are compared with the first picture of the group; colours inside
            // the outline may differ.
            if (result.pictures[std::size_t(n)].outline.rects != first.rects) {
                result.allMatch = false;
                result.report += "picture " + std::to_string(n) +
                                 " does not share the outline of picture " +
                                 std::to_string(group.first) + "\n";
            }
        }
    }
}

// Each balloon map yields two records: the whole shape, traced against the key colour, and its
// black line, traced by colour. Both go into talkPieces.
void CheckBalloon(const Sources& sources, const std::set<int>& explain, CheckResult& result) {
    // The result is dereferenced unchecked, so the palette must keep an entry named "black".
    const int black = *PaletteIndexOf("black");
    for (const BalloonSource& source : sources.balloonEnds) {
        const int key = source.map.at(0, 0);
        const struct {
            int piece;
            Outline outline;
        } traced[] = {{source.end.piece, OutlineOf(source.map, key)},
                      {source.end.outlinePiece, OutlineOfColour(source.map, black)}};
        for (const auto& [piece, outline] : traced) {
            std::string problems;
            // With a black key the trace by colour would take in the background along with the
            // line. This concerns the outline piece only, so it is reported there once.
            if (key == black && piece == source.end.outlinePiece) {
                problems += "  the key colour (top-left pixel) is black, the outline's colour\n";
            }
            problems += RecordProblems(outline, catalogue::TalkRecordRects);
            const std::string role = TalkRole(piece);
            Report(result,
                   "piece " + std::to_string(piece) + " (" + role + ", " + source.mapPath + ")",
                   problems, "is no balloon record", outline, explain.count(piece) != 0);
            result.talkPieces.push_back({piece, role, source.mapPath, outline});
        }
    }
    // The maps deliver their two pieces together, in source order; sorting by number lets the test
    // below compare position by position.
    std::sort(result.talkPieces.begin(), result.talkPieces.end(),
              [](const RecordSource& a, const RecordSource& b) { return a.number < b.number; });
    // The store holds exactly the catalogue's pieces, in its order.
    bool complete = result.talkPieces.size() == catalogue::TalkPieces.size();
    // Differing counts skip the loop, which keeps the index inside TalkPieces. With equal counts a
    // duplicate still shows, since it pushes a neighbour out of its place.
    for (std::size_t i = 0; complete && i < result.talkPieces.size(); ++i) {
        complete = result.talkPieces[i].number == catalogue::TalkPieces[i].pieceNumber;
    }
    if (!complete) {
        result.allMatch = false;
        result.report += "the balloon maps do not give the catalogue's pieces 10000 to 10007\n";
    }
}

} // namespace

CheckResult TraceAndCheck(const Sources& sources, const std::set<int>& explain) {
    CheckResult result;
    CheckPictures(sources, explain, result);
    CheckBalloon(sources, explain, result);
    const ContrastReport contrast = CheckContrast(sources);
    // The table is handed on even when nothing misses; only the problems touch allMatch.
    result.contrastTable = contrast.table;
    if (!contrast.problems.empty()) {
        result.allMatch = false;
        result.report += contrast.problems;
    }
    for (const RecordSource& picture : result.pictures) {
        // Kept apart from allMatch: a picture may miss its row and still fit. One record that does
        // not fit leaves the flag false for good.
        result.fitsStores =
            result.fitsStores && picture.number < catalogue::PictureRecordCount &&
            picture.outline.rects.size() <= std::size_t(catalogue::PictureRecordRects);
    }
    for (const RecordSource& piece : result.talkPieces) {
        // A number below the base gives a negative index, hence the test against 0 as well as
        // against the count.
        const int index = piece.number - catalogue::TalkPieceBase;
        result.fitsStores = result.fitsStores && index >= 0 && index < catalogue::TalkRecordCount &&
                            piece.outline.rects.size() <= std::size_t(catalogue::TalkRecordRects);
    }
    return result;
}

} // namespace art
