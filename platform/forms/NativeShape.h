#pragma once
// A window's shape on the window system, in device pixels.

class QWidget;

namespace forms::detail {

// At a fractional device pixel ratio the toolkit rounds each rectangle of a window's mask on
// its own, so the outline it sends can miss or add a device pixel along an edge. This sends the
// window's mask again, mapped to device pixels as its pictures are. Does nothing at a whole-number
// ratio, for a window without a mask, or where there is no such request to make.
void MatchDeviceShape(QWidget* window);

} // namespace forms::detail
