#include "game/frmMain.h"

#include "game/modFunction_Texts.h"

namespace game {

// The design size; the engine gives the window its real size before it is first shown.
frmMain::frmMain() : Form(QStringLiteral("frmMain")) {
    SetAccessibleRole(forms::AccessibleRole::Picture);
    setAccessibleName(TextOf(Text::FigureName));
    Move(240, 1575, 6600, 11985);
}

} // namespace game
