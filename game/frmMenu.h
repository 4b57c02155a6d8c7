#pragma once
// The pop-up menu's holder: a window never shown. Its menu holds the three certificates, the
// About box and Exit. Unloading it, for whatever reason, unloads every other window and ends the
// program.

#include "platform/forms/Form.h"

#include <array>

class QAction;
class QMenu;

namespace game {

class frmMenu : public forms::Form {
    Q_OBJECT
public:
    frmMenu();

    QMenu* mpop = nullptr;
    QMenu* mh = nullptr;
    std::array<QAction*, 3> men{};
    QAction* mver = nullptr;
    QAction* mend = nullptr;

    // Opens mpop's items as a pop-up menu of owner with its left edge at x, y (twips in owner).
    // Returns when the menu closes, after the chosen item's handler.
    // Opened by a key, it starts with its first item highlighted.
    void PopupMenu(forms::Form& owner, float x, float y, bool byKeyboard = false);

    void mver_Click();
    void mend_Click();

protected:
    void QueryUnload(bool& cancel, int reason) override;
};

} // namespace game
