#include "game/frmKemu.h"

#include "game/modFunction_Texts.h"

namespace game {

// The design size; the engine gives the window its real size before it is first shown.
// Smoke comes three times a question: the window is kept for the next time.
frmKemu::frmKemu()
    : Form(QStringLiteral("frmKemu"), forms::FormStyle::Borderless,
           forms::WindowReuse::KeepForNextLoad) {
    frmKemu::Design();
}

void frmKemu::Design() {
    SetAccessibleRole(forms::AccessibleRole::Picture);
    setAccessibleName(TextOf(Text::SmokeName));
    Move(0, 0, 4680, 3090);
}

} // namespace game
