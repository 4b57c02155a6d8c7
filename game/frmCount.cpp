#include "game/frmCount.h"

#include "game/modFunction_Texts.h"

namespace game {

// The design size; the engine gives the window its real size before it is first shown.
frmCount::frmCount() : Form(QStringLiteral("frmCount")) {
    SetAccessibleRole(forms::AccessibleRole::Text);
    setAccessibleName(TextOf(Text::CountdownName));
    Move(0, 0, 4680, 3090);
}

} // namespace game
