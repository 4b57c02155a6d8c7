#pragma once
// The primary screen as the game measures it: twips per pixel from the logical dots per inch
// (15 at 96 DPI, 12 at 120), and its size in twips.

namespace forms::Screen {

float TwipsPerPixelX();
float TwipsPerPixelY();
float Width();
// Whole device pixels per logical pixel (1, 2, 3...).
double DevicePixelRatio();
int LogicalDotsPerInch();

} // namespace forms::Screen
