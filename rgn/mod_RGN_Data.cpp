// The region stores and the window sizes. The stores are filled by InitRGNData
// (mod_RGN_Data_Pictures.cpp) and InitTalkRGNData (mod_RGN_Data_Talk.cpp), which the art tool
// writes from the pixel maps.
#include "rgn/mod_RGN_Data.h"

#include "pictures/Catalogue.h"

namespace rgn {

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
