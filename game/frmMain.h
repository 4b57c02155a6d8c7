#pragma once
// The figure that stands on the taskbar; during a question the screen-wide stage of the line-up.

#include "platform/forms/Form.h"

namespace game {

class frmMain : public forms::Form {
    Q_OBJECT
public:
    frmMain();
};

} // namespace game
