#include "game/frmTalk.h"

namespace game {

// The design size; the engine gives the window its real size before it is first shown.
frmTalk::frmTalk() : Form(QStringLiteral("frmTalk")) {
    Move(8550, 1575, 6600, 11985);
}

} // namespace game
