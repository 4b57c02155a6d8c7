#pragma once
// The picture holder: a hidden form that keeps the catalogue's pictures. It is loaded on first use
// and stays in the collection of loaded forms until the game unloads it.

#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"

#include <array>
#include <bitset>

namespace rgn {

class frm_RGN_Picture : public forms::Form {
    Q_OBJECT
public:
    frm_RGN_Picture();

    // The picture of a picture number 0..22; a null picture for any other number.
    const forms::Picture& pPicture(int pictureNumber) const;

private:
    // Read when first drawn, the others once the first windows are on the screen: reading them
    // all held back the first windows.
    mutable std::array<forms::Picture, 23> pictures_;
    mutable std::bitset<23> read_;
};

} // namespace rgn
