#include "game/frmTalk.h"

namespace game {

// The design size; the engine gives the window its real size before it is first shown.
frmTalk::frmTalk() : Form(QStringLiteral("frmTalk")) {
    // The engine gives the balloon its text as its accessible name.
    SetAccessibleRole(forms::AccessibleRole::Balloon);
    Move(8550, 1575, 6600, 11985);
}

} // namespace game
