// The region stores and the window sizes. The stores are filled by InitRGNData
// (mod_RGN_Data_Pictures.cpp) and InitTalkRGNData (mod_RGN_Data_Talk.cpp), which the art tool
// writes from the pixel maps.
#include "rgn/mod_RGN_Data.h"

#include "rgn/mod_RGN_PictureNumbers.h"

#include "pictures/Catalogue.h"

namespace rgn {

// The names the game uses for the pictures agree with the catalogue's rows.
static_assert(pictures::Figure(0) == catalogue::FirstFigure);
static_assert(pictures::Figure(pictures::FigureKinds - 1) == catalogue::PictureCount - 1,
              "the figures are the catalogue's last pictures");
static_assert(pictures::CountdownDigit(pictures::HighestCountdownDigit) + 1 ==
              pictures::SmokeFrame(0));
static_assert(pictures::SmokeFrame(pictures::SmokeFrames - 1) + 1 == pictures::Scroll(0),
              "the smoke frames lie between the countdown digits and the scrolls");
static_assert(pictures::Scroll(2) + 1 == pictures::Figure(0));
static_assert(catalogue::BodyColours.size() == pictures::FigureColours);

// Static storage: every record is zero until its filler runs.
RGNDataRecord PictureRGNData[PictureRecordCount];
TalkRGNDataRecord TalkRGNData[TalkRecordCount];

bool PictureWindowSizeOf(int pictureNumber, PictureWindowSize& size) {
    if (pictureNumber < 0 || pictureNumber >= int(catalogue::Rows.size())) {
        return false;
    }
    const catalogue::Row& row = catalogue::Rows[pictureNumber];
    size.width = std::int16_t(row.windowWidthTwips);
    size.height = std::int16_t(row.windowHeightTwips);
    return true;
}

} // namespace rgn
