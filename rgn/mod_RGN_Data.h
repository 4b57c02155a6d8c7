#pragma once
// The engine's constant art data: the picture region store, the balloon region store and the
// window sizes of the pictures.
//
// A region record is a Win32 RGNDATA block: a 32-byte header, then room for a fixed number of
// rectangles. The first nCount rectangles are in use and the rest stay zero. Rectangles in use
// are y-x banded: every band is a run of rows whose rectangles share top and bottom; bands follow
// one another downwards without overlapping; within a band rectangles go left to right and never
// touch. A record whose header is all zero is empty and cannot become a region.

#include "platform/Win32Types.h"

#include <cstddef>
#include <cstdint>

namespace rgn {

constexpr int PictureCount = 23;        // picture numbers 0..22
constexpr int PictureRecordCount = 24;  // record 23 is never filled
constexpr int PictureRecordRects = 39;
constexpr int TalkRecordCount = 8;      // balloon pieces 10000..10007
constexpr int TalkRecordRects = 15;
constexpr int TalkPieceBase = 10000;

struct RGNDataRecord {
    win32::RGNDATAHEADER rdh;
    win32::RECT rects[PictureRecordRects];
};
static_assert(sizeof(RGNDataRecord) == 656);
static_assert(offsetof(RGNDataRecord, rects) == 32);

struct TalkRGNDataRecord {
    win32::RGNDATAHEADER rdh;
    win32::RECT rects[TalkRecordRects];
};
static_assert(sizeof(TalkRGNDataRecord) == 272);
static_assert(offsetof(TalkRGNDataRecord, rects) == 32);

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
