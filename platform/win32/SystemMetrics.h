#pragma once
// The system measures the engine asks for: where the taskbar begins, from the work area that the
// toolkit connects (WindowSystem.h).

namespace win32 {

// SM_CYCAPTION: the height of a caption bar. SM_CYFULLSCREEN: the work area's bottom edge less a
// caption, so that the two add up to the bottom edge of the primary screen's work area wherever
// the taskbar stands, measured from the primary screen's top. Pixels; 0 for any other index.
int GetSystemMetrics(int index);

} // namespace win32
