#pragma once
// The picture holder: a hidden form that keeps the catalogue's pictures. It is loaded on first use
// and stays in the collection of loaded forms until the game unloads it.

#include "pictures/Catalogue.h"
#include "platform/forms/Form.h"
#include "platform/forms/Picture.h"

#include <array>
#include <bitset>
#include <cstddef>

namespace rgn {

class frm_RGN_Picture : public forms::Form {
    Q_OBJECT
public:
    frm_RGN_Picture();

    // The picture of a picture number of the catalogue; a null picture for any other number.
    const forms::Picture& pPicture(int pictureNumber) const;

private:
    // Read when first drawn, the others once the first windows are on the screen: reading them
    // all held back the first windows.
    static constexpr std::size_t PictureCount = std::size_t(catalogue::PictureCount);
    mutable std::array<forms::Picture, PictureCount> pictures_;
    mutable std::bitset<PictureCount> read_;
};

} // namespace rgn
