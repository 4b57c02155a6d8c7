#include "game/frmKemu.h"

#include "game/modFunction_Texts.h"

namespace game {

// The design size; the engine gives the window its real size before it is first shown.
frmKemu::frmKemu() : Form(QStringLiteral("frmKemu")) {
    SetAccessibleRole(forms::AccessibleRole::Picture);
    setAccessibleName(TextOf(Text::SmokeName));
    Move(0, 0, 4680, 3090);
}

} // namespace game
