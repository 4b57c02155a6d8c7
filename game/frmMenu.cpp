/*
 * Builds a pop-up menu with a submenu of one entry per level, and opens it over another form on
 * request. PopupMenu blocks in the menu's own event loop, and the About and Exit handlers run from
 * inside it. Exit only unloads this form; QueryUnload does the rest and ends the process.
 */
#include "game/frmMenu.h"

#include "game/frm_Version.h"
#include "game/modFunction.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Fonts.h"
#include "platform/forms/KeyboardFocus.h"
#include "platform/forms/Process.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace game {
namespace {

// A menu whose items only the left button chooses.
class LeftButtonMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    // A release of another button is accepted here and never reaches QMenu, so it cannot trigger
    // the item under the pointer.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            event->accept();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
};

} // namespace

frmMenu::frmMenu() : Form(QStringLiteral("frmMenu")) {
    Move(5490, 9570, 1725, 75);
    mpop = new LeftButtonMenu(QStringLiteral("mpop"), this);
    mpop->setObjectName(QStringLiteral("mpop"));
    mpop->setFont(forms::UiFont(9.0));
    mh = new LeftButtonMenu(TextOf(Text::CertificatesMenu), mpop);
    mh->setObjectName(QStringLiteral("mh"));
    mh->setFont(forms::UiFont(9.0));
    mpop->addMenu(mh);
    // The index in men is the level. The array has three slots, so Levels cannot grow without it.
    for (int level = 0; level < Levels; ++level) {
        men[level] = mh->addAction(CertificateCaption(level, false));
        men[level]->setObjectName(QStringLiteral("men(%1)").arg(level));
    }
    mpop->addSeparator()->setObjectName(QStringLiteral("sep003"));
    mver = mpop->addAction(TextOf(Text::AboutMenuItem));
    mver->setObjectName(QStringLiteral("mver"));
    mpop->addSeparator()->setObjectName(QStringLiteral("sep00"));
    mend = mpop->addAction(TextOf(Text::ExitMenuItem));
    mend->setObjectName(QStringLiteral("mend"));

    connect(mver, &QAction::triggered, this, [this] { mver_Click(); });
    connect(mend, &QAction::triggered, this, [this] { mend_Click(); });
}

void frmMenu::PopupMenu(forms::Form& owner, float x, float y, bool byKeyboard) {
    // At 15 twips to the pixel, the point 360, 615 becomes 24, 41 within the owner.
    const QPoint local(rgn::TwipsToPixelsX(x), rgn::TwipsToPixelsY(y));
    const forms::KeyboardFocusReturn focusReturn;
    // Opened by a key, the menu starts on its first item, as the Down key would take it there
    // (choosing the item itself would open its submenu).
    if (byKeyboard)
        QTimer::singleShot(0, mpop, [menu = mpop] {
            // exec below blocks, so this is queued before it and runs once the menu's loop turns.
            // With mpop as context, it is dropped if the menu is destroyed first.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
        });
    mpop->exec(owner.mapToGlobal(local));
}

void frmMenu::mver_Click() {
    forms::Load<frm_Version>().ShowModal();
}

void frmMenu::mend_Click() {
    Unload();
}

// The other forms go first because End finishes the process. The cancel argument is left alone, so
// the unload is not refused here.
void frmMenu::QueryUnload(bool&, int) {
    rgn::UnloadOtherForms(Name());
    forms::End(0);
}

} // namespace game
