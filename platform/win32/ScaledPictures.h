#pragma once
// Pictures in device pixels, made once per picture, device pixel ratio and sub-pixel phase.
//
// A picture painted at a ratio other than 1 is the same block of device pixels wherever it
// stands, up to where its left and top edges fall between device pixels: device pixel k from the
// picture's first one shows logical pixel floor((e + k + 1/2) / ratio), where e is how far the
// first device edge lies from the exact one (DevicePixels.h). At a whole-number ratio e is 0
// everywhere; at a fractional one it takes a few values. The scaled block is kept for each, so a
// line-up or a row of smoke painted again and again copies rows instead of looking up every
// device pixel.

#include <QImage>
#include <QPoint>

namespace win32 {

// The device pixels of `picture` with its top-left corner at logical `at`: as large as the
// device rectangle of the picture there (DeviceRect), its first pixel that rectangle's first.
// The reference stays valid until the next call.
// `picture` is in Format_RGB32.
const QImage& ScaledPicture(const QImage& picture, QPoint at, double ratio);
// The same block made afresh and not kept, for a picture that is itself made for one paint.
QImage ScaledPictureUncached(const QImage& picture, QPoint at, double ratio);

} // namespace win32
