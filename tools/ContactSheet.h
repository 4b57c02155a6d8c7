#pragma once
// PNG files made from the pixel maps: the icon for desktops that take PNG icons, and the contact
// sheet that shows every picture at four times its size.

#include "tools/BitmapFiles.h"
#include "tools/ThemeIcons.h"

#include <vector>

namespace art {

struct PixelMap;

struct SheetPicture {
    int pictureNumber;
    const PixelMap* map;
    int keyIndex; // pixels of this index are left out, as the shaped windows leave them out
};

Bytes IconPng(const PixelMap& icon);

// How the PNG file of a `size` x `size` icon fills its square, read back as a desktop would read
// it; a file that cannot be read or has another size counts as blended throughout.
IconFill MeasureIconPng(int size, const Bytes& png);

// The pictures in rows by kind (digits, smoke, panels, figures), each labelled with its number,
// and the icon last; the whole set twice, on a dark desktop (#111111) above a light one (#d0d0d0).
Bytes ContactSheetPng(const std::vector<SheetPicture>& pictures, const PixelMap& icon);

} // namespace art
