#include "rgn/frm_RGN_Picture.h"

namespace rgn {

frm_RGN_Picture::frm_RGN_Picture() : Form(QStringLiteral("frm_RGN_Picture")) {
    for (int number = 0; number < int(pictures_.size()); ++number)
        pictures_[number] = forms::LoadPicture(
            QStringLiteral(":/pictures/%1.bmp").arg(number, 2, 10, QLatin1Char('0')));
}

const forms::Picture& frm_RGN_Picture::pPicture(int pictureNumber) const {
    static const forms::Picture none;
    if (pictureNumber < 0 || pictureNumber >= int(pictures_.size()))
        return none;
    return pictures_[pictureNumber];
}

} // namespace rgn
