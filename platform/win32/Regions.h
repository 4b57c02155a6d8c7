#pragma once
// Region calls with the effects the engine relies on. A region is a QRegion, a y-x banded set of
// rectangles in pixels, behind a handle from the handle table.

#include "platform/win32/Win32Types.h"

#include <QRegion>

namespace win32 {

// Builds a region from a region data block: a header followed by its rectangles. Returns 0 unless
// the block is well formed: header size 32, type RDH_RECTANGLES, byteCount large enough for the
// header and nCount rectangles, and every rectangle with left < right and top < bottom. The
// transform may be null (identity).
HRGN ExtCreateRegion(const XFORM* transform, DWORD byteCount, const RGNDATAHEADER* data);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
// Frees a region or a brush. Fails for anything else, and for a region that a window owns.
BOOL DeleteObject(HANDLE object);

// The region behind a handle the caller owns; null for any other handle.
const QRegion* RegionOf(HRGN region);

} // namespace win32
