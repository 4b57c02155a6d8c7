#pragma once
// A stored picture, painted at its natural size.

#include <QImage>
#include <QString>

namespace forms {

using Picture = QImage;

// Loads a picture built into the program; a null picture when there is none of that name.
inline Picture LoadPicture(const QString& resourcePath) {
    return Picture(resourcePath);
}

} // namespace forms
