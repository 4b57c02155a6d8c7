/*
 * Reads each catalogue picture from the program's resources at most once per loaded form, either
 * when it is first asked for or in a pass over all of them after the first windows are shown.
 */
#include "rgn/frm_RGN_Picture.h"

#include <QPointer>

namespace rgn {

frm_RGN_Picture::frm_RGN_Picture() : Form(QStringLiteral("frm_RGN_Picture")) {
    // The guarded pointer turns null if the form is destroyed before or during the pass, which
    // then stops.
    forms::RunWhenFirstWindowsShown([holder = QPointer<frm_RGN_Picture>(this)] {
        for (int number = 0; holder && number < int(holder->pictures_.size()); ++number)
            holder->pPicture(number);
    });
}

const forms::Picture& frm_RGN_Picture::pPicture(int pictureNumber) const {
    static const forms::Picture none;
    if (pictureNumber < 0 || pictureNumber >= int(pictures_.size()))
        return none;
    if (!read_[size_t(pictureNumber)]) {
        // The number is padded to two digits, so picture 7 is read from ":/pictures/07.bmp".
        pictures_[size_t(pictureNumber)] = forms::LoadPicture(
            QStringLiteral(":/pictures/%1.bmp").arg(pictureNumber, 2, 10, QLatin1Char('0')));
        read_[size_t(pictureNumber)] = true;
    }
    return pictures_[size_t(pictureNumber)];
}

} // namespace rgn
