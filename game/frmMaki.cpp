#include "game/frmMaki.h"

#include "game/frmMenu.h"
#include "game/modFunction.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Fonts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace game {

frmMaki::frmMaki() : Form(QStringLiteral("frmMaki")) {
    Move(0, 0, 4680, 3090);
    const QFont font = forms::UiFont(9.0);
    // The answer prompt, " 回答", seven wide spaces and "人", must fit the text line with the list
    // between its words: the balloon's small size does.
    const QFont textLineFont = forms::UiFont(8.25);

    // Later siblings stand above earlier ones: the text line lowest, the answer list on top.
    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAutoFillBackground(true);
    QPalette white = Label1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(white);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    forms::PlaceControl(Label1, 360, 240, 1695, 375);

    Command1 = new QPushButton(QStringLiteral("下"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    forms::PlaceControl(Command1, 360, 240, 495, 375);
    Command2 = new QPushButton(QStringLiteral("中"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    forms::PlaceControl(Command2, 960, 240, 495, 375);
    Command3 = new QPushButton(QStringLiteral("上"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    forms::PlaceControl(Command3, 1560, 240, 495, 375);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    forms::PlaceControl(Combo1, 840, 240, 735, 300);

    for (QWidget* control : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Command1),
                             static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3),
                             static_cast<QWidget*>(Combo1)}) {
        control->setFont(font);
        // A press on a control is the control's own: it never reaches the panel, whatever the
        // button, so only the bare scroll opens the menu.
        control->setAttribute(Qt::WA_NoMousePropagation);
        control->setContextMenuPolicy(Qt::NoContextMenu);
        control->setFocusPolicy(Qt::NoFocus);
    }
    Combo1->setFocusPolicy(Qt::ClickFocus);
    Label1->setFont(textLineFont);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // Every choice a person makes, also of the entry already shown, is an answer.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
}

void frmMaki::SelectAnswer(int index) {
    Combo1->setCurrentIndex(index);
    Combo1_Click();
}

void frmMaki::Command1_Click() {
    GameLevel = QStringLiteral("0");
    GameState = QStringLiteral("mstart");
}

void frmMaki::Command2_Click() {
    GameLevel = QStringLiteral("1");
    GameState = QStringLiteral("mstart");
}

void frmMaki::Command3_Click() {
    GameLevel = QStringLiteral("2");
    GameState = QStringLiteral("mstart");
}

void frmMaki::Combo1_Click() {
    GameState = QStringLiteral("check");
}

void frmMaki::MouseDown(int button, int, float x, float y) {
    if (button != forms::RightButton)
        return;
    // No menu while the line-up is built or the countdown runs.
    if (GameState == QStringLiteral("init") || GameState == QStringLiteral("game"))
        return;
    forms::Load<frmMenu>().PopupMenu(*this, x, y);
}

} // namespace game
