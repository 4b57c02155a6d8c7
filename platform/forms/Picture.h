#pragma once
// A stored picture, painted at its natural size.

#include <QImage>
#include <QString>

namespace forms {

using Picture = QImage;

// Loads a picture built into the program; a null picture when there is none of that name. The
// pictures are opaque, and kept in the pixel format surfaces draw with, so that painting one
// copies its rows as they are.
inline Picture LoadPicture(const QString& resourcePath) {
    return Picture(resourcePath).convertToFormat(QImage::Format_RGB32);
}

} // namespace forms
