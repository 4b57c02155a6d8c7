#include "game/frmMaki.h"

#include "game/frmMenu.h"
#include "game/modFunction.h"
#include "game/modFunction_Readings.h"

#include "platform/forms/Accessibility.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Events.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/KeyboardFocus.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace game {

namespace {

// Where the keyboard opens the menu: the scroll's left edge under the strip of the controls.
constexpr float KeyboardMenuX = 360;
constexpr float KeyboardMenuY = 615;

bool isMenuKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Menu ||
           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

} // namespace

frmMaki::frmMaki() : Form(QStringLiteral("frmMaki"), forms::FormStyle::KeyboardPanel) {
    Move(0, 0, 4680, 3090);
    setAccessibleName(TextOf(Text::ScrollName));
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
    // What the text line shows is read to a screen reader's user as it appears.
    forms::MakeNotice(*Label1);

    Command1 = new QPushButton(LevelButtonCaption(0), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    forms::PlaceControl(Command1, 360, 240, 495, 375);
    Command2 = new QPushButton(LevelButtonCaption(1), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    forms::PlaceControl(Command2, 960, 240, 495, 375);
    Command3 = new QPushButton(LevelButtonCaption(2), this);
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
    Label1->setFont(textLineFont);

    // The buttons and the list take focus by Tab and by click; the keyboard works them as
    // eventFilter says.
    const std::array<QPushButton*, Levels> buttons = {Command1, Command2, Command3};
    // The style draws the focus frame in the highlight colour: the scroll's own dark cyan.
    QPalette focusMark = Command1->palette();
    focusMark.setColor(QPalette::Highlight, QColor(0, 128, 128));
    for (int level = 0; level < Levels; ++level) {
        buttons[level]->setPalette(focusMark);
        buttons[level]->setFocusPolicy(Qt::StrongFocus);
        // The caption is a kanji a voice cannot say; the button is read by its reading.
        buttons[level]->setAccessibleName(ReadingOf(LevelButtonCaption(level)));
        buttons[level]->setAccessibleDescription(LevelDescription(level));
        buttons[level]->installEventFilter(this);
    }
    Combo1->setFocusPolicy(Qt::StrongFocus);
    Combo1->setAccessibleName(ReadingOf(TextOf(Text::AnswerListName)));
    Combo1->installEventFilter(this);
    forms::ReadEntryWhenOpened(*Combo1);
    // The list is not labelled by the text line: the line reads its prompt itself when it shows
    // it, and a label would read it a second time when the list takes the focus.

    // Handlers run only where the game processes events, also when a control is worked by an
    // assistive technology during a wait.
    // A control hidden or disabled meanwhile no longer acts.
    connect(Command1, &QPushButton::clicked, this, [this] {
        forms::RunHandler([this] {
            if (forms::ShownAndEnabled(Command1))
                Command1_Click();
        });
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        forms::RunHandler([this] {
            if (forms::ShownAndEnabled(Command2))
                Command2_Click();
        });
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        forms::RunHandler([this] {
            if (forms::ShownAndEnabled(Command3))
                Command3_Click();
        });
    });
    // Every choice a person makes, also of the entry already shown, is an answer.
    connect(Combo1, &QComboBox::activated, this, [this](int) {
        forms::RunHandler([this] {
            if (forms::ShownAndEnabled(Combo1))
                Combo1_Click();
        });
    });
}

void frmMaki::SelectAnswer(int index) {
    Combo1->setCurrentIndex(index);
    Combo1_Click();
}

void frmMaki::Command1_Click() {
    GameLevel = LevelText(0);
    GameState = states::Mstart;
}

void frmMaki::Command2_Click() {
    GameLevel = LevelText(1);
    GameState = states::Mstart;
}

void frmMaki::Command3_Click() {
    GameLevel = LevelText(2);
    GameState = states::Mstart;
}

void frmMaki::Combo1_Click() {
    GameState = states::Check;
}

bool frmMaki::MenuAllowed() {
    return GameState != states::Init && GameState != states::Game;
}

void frmMaki::MouseDown(int button, int, float x, float y) {
    if (button != forms::RightButton || !MenuAllowed())
        return;
    forms::Load<frmMenu>().PopupMenu(*this, x, y);
}

// The scroll is the window the window manager shows as the game's: closing it (Alt+F4, the
// window manager's close) leaves the game as 終了 does.
void frmMaki::CloseRequested() {
    forms::Load<frmMenu>().mend_Click();
}

void frmMaki::MenuKey() {
    if (!MenuAllowed())
        return;
    forms::Load<frmMenu>().PopupMenu(*this, KeyboardMenuX, KeyboardMenuY, true);
}

void frmMaki::TakeFocusAtStart() {
    if (focusTakenAtStart_)
        return;
    focusTakenAtStart_ = true;
    // The focus frame shows from the start, not only after the first key: the toolkit clears
    // the mark of keyboard focus when the window becomes active, so it is set again then.
    focusFrameOnActivation_ = true;
    forms::TakeKeyboardFocus(*this);
}

// Keys act only on a shown, enabled control: when the focused one is hidden or disabled, the
// panel itself takes the focus, which no key but the menu's works. Left alone, the toolkit would
// move it to the next control, hidden or not.
void frmMaki::keepFocusOnShownControl() {
    QWidget* focused = focusWidget();
    if (focused != nullptr && focused != this && !forms::ShownAndEnabled(focused))
        setFocus(Qt::OtherFocusReason);
}

// Keys the focused control leaves alone come here, and the panel's own when nothing has focus.
void frmMaki::keyPressEvent(QKeyEvent* event) {
    if (isMenuKey(event)) {
        event->accept();
        MenuKey();
        return;
    }
    Form::keyPressEvent(event);
}

// The keyboard's menu request is the Menu key itself, handled above; the mouse's is the press.
void frmMaki::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

bool frmMaki::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && focusFrameOnActivation_ &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
        focusFrameOnActivation_ = false;
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (auto* control = qobject_cast<QWidget*>(watched))
            control->update();
    }
    if (event->type() == QEvent::Hide || event->type() == QEvent::EnabledChange) {
        keepFocusOnShownControl();
        return Form::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return Form::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (isMenuKey(key)) {
        MenuKey();
        return true;
    }
    if (auto* control = qobject_cast<QWidget*>(watched);
        control && !forms::ShownAndEnabled(control))
        return true;
    if (watched == Combo1)
        return answerListKey(key);
    if (auto* button = qobject_cast<QPushButton*>(watched))
        return levelButtonKey(button, key);
    return false;
}

// The arrow keys move between 下 中 上 (round the end), Space and Enter choose.
bool frmMaki::levelButtonKey(QPushButton* button, QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const std::array<QPushButton*, Levels> buttons = {Command1, Command2, Command3};
    const int index = int(std::find(buttons.begin(), buttons.end(), button) - buttons.begin());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        buttons[(index + 2) % 3]->setFocus(Qt::BacktabFocusReason);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        buttons[(index + 1) % 3]->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->animateClick();
        return true;
    default:
        return false; // Space is the button's own
    }
}

// Closed, the list opens on Down, Up, Enter, Space, Alt+Down or F4 instead of stepping to
// another entry, which would answer at once; open, its own keys move and Enter chooses.
bool frmMaki::answerListKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F4:
        Combo1->showPopup();
        return true;
    default:
        return false;
    }
}

} // namespace game
