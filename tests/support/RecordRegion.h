#pragma once
// A stored region record read back as a region, straight from its rectangles, so that tests
// check the engine's regions against the records rather than against the engine itself.

#include "platform/win32/Win32Types.h"

#include <QRegion>

namespace region_testing {

// The rectangles in use of a stored record, as a region in the record's own pixels.
inline QRegion RecordRegion(const win32::RGNDATAHEADER& header) {
    const auto* rects = reinterpret_cast<const win32::RECT*>(&header + 1);
    QRegion region;
    for (win32::DWORD i = 0; i < header.nCount; ++i)
        region += QRect(rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                        rects[i].bottom - rects[i].top);
    return region;
}

} // namespace region_testing
