#include "game/frmCount.h"

namespace game {

// The design size; the engine gives the window its real size before it is first shown.
frmCount::frmCount() : Form(QStringLiteral("frmCount")) {
    SetAccessibleRole(forms::AccessibleRole::Text);
    setAccessibleName(QStringLiteral("残り秒数"));
    Move(0, 0, 4680, 3090);
}

} // namespace game
