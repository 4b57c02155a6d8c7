// The region stores, the balloon pieces and the window sizes. The picture records are filled by
// InitRGNData in mod_RGN_Data_Pictures.cpp, which the art tool writes from the pixel maps.
#include "rgn/mod_RGN_Data.h"

#include "rgn/mod_RGN_Catalogue.h"

namespace rgn {

// Static storage: every record is zero until its filler runs.
RGNDataRecord PictureRGNData[PictureRecordCount];
TalkRGNDataRecord TalkRGNData[TalkRecordCount];

// The balloon's end pieces and their outlines, in pixels of each piece. Pieces 10002 and 10003
// are the mirror images of 10001 and 10000; pieces 10004 to 10007 trace the border pixels of
// 10000 to 10003.
void InitTalkRGNData() {
    // 10000: left end with the tail.
    TalkRGNData[0].rdh.dwSize = 32;
    TalkRGNData[0].rdh.iType = win32::RDH_RECTANGLES;
    TalkRGNData[0].rdh.nCount = 9;
    TalkRGNData[0].rdh.nRgnSize = 144;
    TalkRGNData[0].rdh.rcBound = {0, 1, 8, 18};
    TalkRGNData[0].rects[0] = {7, 1, 8, 2};
    TalkRGNData[0].rects[1] = {5, 2, 8, 3};
    TalkRGNData[0].rects[2] = {3, 3, 8, 5};
    TalkRGNData[0].rects[3] = {2, 5, 8, 6};
    TalkRGNData[0].rects[4] = {1, 6, 8, 11};
    TalkRGNData[0].rects[5] = {2, 11, 8, 14};
    TalkRGNData[0].rects[6] = {1, 14, 8, 16};
    TalkRGNData[0].rects[7] = {0, 16, 5, 17};
    TalkRGNData[0].rects[8] = {0, 17, 3, 18};

    // 10001: right end.
    TalkRGNData[1].rdh.dwSize = 32;
    TalkRGNData[1].rdh.iType = win32::RDH_RECTANGLES;
    TalkRGNData[1].rdh.nCount = 9;
    TalkRGNData[1].rdh.nRgnSize = 144;
    TalkRGNData[1].rdh.rcBound = {0, 1, 7, 16};
    TalkRGNData[1].rects[0] = {0, 1, 1, 2};
    TalkRGNData[1].rects[1] = {0, 2, 3, 3};
    TalkRGNData[1].rects[2] = {0, 3, 5, 5};
    TalkRGNData[1].rects[3] = {0, 5, 6, 6};
    TalkRGNData[1].rects[4] = {0, 6, 7, 11};
    TalkRGNData[1].rects[5] = {0, 11, 6, 12};
    TalkRGNData[1].rects[6] = {0, 12, 5, 14};
    TalkRGNData[1].rects[7] = {0, 14, 3, 15};
    TalkRGNData[1].rects[8] = {0, 15, 1, 16};

    // 10002: left end.
    TalkRGNData[2].rdh.dwSize = 32;
    TalkRGNData[2].rdh.iType = win32::RDH_RECTANGLES;
    TalkRGNData[2].rdh.nCount = 9;
    TalkRGNData[2].rdh.nRgnSize = 144;
    TalkRGNData[2].rdh.rcBound = {0, 1, 7, 16};
    TalkRGNData[2].rects[0] = {6, 1, 7, 2};
    TalkRGNData[2].rects[1] = {4, 2, 7, 3};
    TalkRGNData[2].rects[2] = {2, 3, 7, 5};
    TalkRGNData[2].rects[3] = {1, 5, 7, 6};
    TalkRGNData[2].rects[4] = {0, 6, 7, 11};
    TalkRGNData[2].rects[5] = {1, 11, 7, 12};
    TalkRGNData[2].rects[6] = {2, 12, 7, 14};
    TalkRGNData[2].rects[7] = {4, 14, 7, 15};
    TalkRGNData[2].rects[8] = {6, 15, 7, 16};

    // 10003: right end with the tail.
    TalkRGNData[3].rdh.dwSize = 32;
    TalkRGNData[3].rdh.iType = win32::RDH_RECTANGLES;
    TalkRGNData[3].rdh.nCount = 9;
    TalkRGNData[3].rdh.nRgnSize = 144;
    TalkRGNData[3].rdh.rcBound = {0, 1, 8, 18};
    TalkRGNData[3].rects[0] = {0, 1, 1, 2};
    TalkRGNData[3].rects[1] = {0, 2, 3, 3};
    TalkRGNData[3].rects[2] = {0, 3, 5, 5};
    TalkRGNData[3].rects[3] = {0, 5, 6, 6};
    TalkRGNData[3].rects[4] = {0, 6, 7, 11};
    TalkRGNData[3].rects[5] = {0, 11, 6, 14};
    TalkRGNData[3].rects[6] = {0, 14, 7, 16};
    TalkRGNData[3].rects[7] = {3, 16, 8, 17};
    TalkRGNData[3].rects[8] = {5, 17, 8, 18};

    // 10004: outline of 10000.
    TalkRGNData[4].rdh.dwSize = 32;
    TalkRGNData[4].rdh.iType = win32::RDH_RECTANGLES;
    TalkRGNData[4].rdh.nCount = 15;
    TalkRGNData[4].rdh.nRgnSize = 240;
    TalkRGNData[4].rdh.rcBound = {0, 1, 8, 18};
    TalkRGNData[4].rects[0] = {7, 1, 8, 2};
    TalkRGNData[4].rects[1] = {5, 2, 7, 3};
    TalkRGNData[4].rects[2] = {3, 3, 5, 4};
    TalkRGNData[4].rects[3] = {3, 4, 4, 5};
    TalkRGNData[4].rects[4] = {2, 5, 3, 6};
    TalkRGNData[4].rects[5] = {1, 6, 2, 11};
    TalkRGNData[4].rects[6] = {2, 11, 3, 12};
    TalkRGNData[4].rects[7] = {2, 12, 4, 13};
    TalkRGNData[4].rects[8] = {2, 13, 3, 14};
    TalkRGNData[4].rects[9] = {1, 14, 2, 15};
    TalkRGNData[4].rects[10] = {1, 15, 2, 16};
    TalkRGNData[4].rects[11] = {5, 15, 8, 16};
    TalkRGNData[4].rects[12] = {0, 16, 1, 17};
    TalkRGNData[4].rects[13] = {3, 16, 5, 17};
    TalkRGNData[4].rects[14] = {0, 17, 3, 18};

    // 10005: outline of 10001.
    TalkRGNData[5].rdh.dwSize = 32;
    TalkRGNData[5].rdh.iType = win32::RDH_RECTANGLES;
    TalkRGNData[5].rdh.nCount = 11;
    TalkRGNData[5].rdh.nRgnSize = 176;
    TalkRGNData[5].rdh.rcBound = {0, 1, 7, 16};
    TalkRGNData[5].rects[0] = {0, 1, 1, 2};
    TalkRGNData[5].rects[1] = {1, 2, 3, 3};
    TalkRGNData[5].rects[2] = {3, 3, 5, 4};
    TalkRGNData[5].rects[3] = {4, 4, 5, 5};
    TalkRGNData[5].rects[4] = {5, 5, 6, 6};
    TalkRGNData[5].rects[5] = {6, 6, 7, 11};
    TalkRGNData[5].rects[6] = {5, 11, 6, 12};
    TalkRGNData[5].rects[7] = {4, 12, 5, 13};
    TalkRGNData[5].rects[8] = {3, 13, 5, 14};
    TalkRGNData[5].rects[9] = {1, 14, 3, 15};
    TalkRGNData[5].rects[10] = {0, 15, 1, 16};

    // 10006: outline of 10002.
    TalkRGNData[6].rdh.dwSize = 32;
    TalkRGNData[6].rdh.iType = win32::RDH_RECTANGLES;
    TalkRGNData[6].rdh.nCount = 11;
    TalkRGNData[6].rdh.nRgnSize = 176;
    TalkRGNData[6].rdh.rcBound = {0, 1, 7, 16};
    TalkRGNData[6].rects[0] = {6, 1, 7, 2};
    TalkRGNData[6].rects[1] = {4, 2, 6, 3};
    TalkRGNData[6].rects[2] = {2, 3, 4, 4};
    TalkRGNData[6].rects[3] = {2, 4, 3, 5};
    TalkRGNData[6].rects[4] = {1, 5, 2, 6};
    TalkRGNData[6].rects[5] = {0, 6, 1, 11};
    TalkRGNData[6].rects[6] = {1, 11, 2, 12};
    TalkRGNData[6].rects[7] = {2, 12, 3, 13};
    TalkRGNData[6].rects[8] = {2, 13, 4, 14};
    TalkRGNData[6].rects[9] = {4, 14, 6, 15};
    TalkRGNData[6].rects[10] = {6, 15, 7, 16};

    // 10007: outline of 10003.
    TalkRGNData[7].rdh.dwSize = 32;
    TalkRGNData[7].rdh.iType = win32::RDH_RECTANGLES;
    TalkRGNData[7].rdh.nCount = 15;
    TalkRGNData[7].rdh.nRgnSize = 240;
    TalkRGNData[7].rdh.rcBound = {0, 1, 8, 18};
    TalkRGNData[7].rects[0] = {0, 1, 1, 2};
    TalkRGNData[7].rects[1] = {1, 2, 3, 3};
    TalkRGNData[7].rects[2] = {3, 3, 5, 4};
    TalkRGNData[7].rects[3] = {4, 4, 5, 5};
    TalkRGNData[7].rects[4] = {5, 5, 6, 6};
    TalkRGNData[7].rects[5] = {6, 6, 7, 11};
    TalkRGNData[7].rects[6] = {5, 11, 6, 12};
    TalkRGNData[7].rects[7] = {4, 12, 6, 13};
    TalkRGNData[7].rects[8] = {5, 13, 6, 14};
    TalkRGNData[7].rects[9] = {6, 14, 7, 15};
    TalkRGNData[7].rects[10] = {0, 15, 3, 16};
    TalkRGNData[7].rects[11] = {6, 15, 7, 16};
    TalkRGNData[7].rects[12] = {3, 16, 5, 17};
    TalkRGNData[7].rects[13] = {7, 16, 8, 17};
    TalkRGNData[7].rects[14] = {5, 17, 8, 18};
}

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
