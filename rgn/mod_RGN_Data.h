#pragma once
// The engine's constant art data: the picture region store, the balloon region store and the
// window sizes of the pictures.
//
// A region record is a Win32 RGNDATA block: a 32-byte header, then room for a fixed number of
// rectangles (the catalogue's sizes). The first nCount rectangles are in use and the rest stay
// zero. Rectangles in use are y-x banded, as pictures/BandedRegion.h states and checks. A record
// whose header is all zero is empty and cannot become a region.

#include "pictures/Catalogue.h"
#include "platform/win32/Win32Types.h"

#include <cstddef>
#include <cstdint>

namespace rgn {

using catalogue::PictureCount;
using catalogue::PictureRecordCount;
using catalogue::PictureRecordRects;
using catalogue::TalkPieceBase;
using catalogue::TalkRecordCount;
using catalogue::TalkRecordRects;

struct RGNDataRecord {
    win32::RGNDATAHEADER rdh;
    win32::RECT rects[PictureRecordRects];
};
static_assert(sizeof(RGNDataRecord) == 656);
static_assert(offsetof(RGNDataRecord, rects) == catalogue::RecordHeaderBytes);
static_assert(sizeof(win32::RECT) == catalogue::RectangleBytes);

struct TalkRGNDataRecord {
    win32::RGNDATAHEADER rdh;
    win32::RECT rects[TalkRecordRects];
};
static_assert(sizeof(TalkRGNDataRecord) == 272);
static_assert(offsetof(TalkRGNDataRecord, rects) == catalogue::RecordHeaderBytes);

extern RGNDataRecord PictureRGNData[PictureRecordCount];
extern TalkRGNDataRecord TalkRGNData[TalkRecordCount];

// Fill the stores from the constants built into the program. Each is called once, by the
// engine, while its ready flag is still false.
void InitRGNData();
void InitTalkRGNData();

// Window size of a picture, in twips.
struct PictureWindowSize {
    std::int16_t width;
    std::int16_t height;
};
// The catalogue's window size for pictureNumber 0..22; false for any other number.
bool PictureWindowSizeOf(int pictureNumber, PictureWindowSize& size);

} // namespace rgn
