#include "game/frmCount.h"

#include "game/modFunction_Texts.h"

namespace game {

// The design size; the engine gives the window its real size before it is first shown.
// The digit comes once a question: the window is kept for the next time.
frmCount::frmCount()
    : Form(QStringLiteral("frmCount"), forms::FormStyle::Borderless,
           forms::WindowReuse::KeepForNextLoad) {
    frmCount::Design();
}

void frmCount::Design() {
    SetAccessibleRole(forms::AccessibleRole::Text);
    setAccessibleName(TextOf(Text::CountdownName));
    Move(0, 0, 4680, 3090);
}

} // namespace game
