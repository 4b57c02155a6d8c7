// Input goes only where the player aimed: every key and click at every step of a game acts on a
// shown control or on nothing, input held by a wait keeps the control it was made on, and the
// menu opened by a key starts on its first item.

#include "tests/support/GameHarness.h"

#include "game/frmCount.h"
#include "game/frmKemu.h"
#include "game/frmMaki.h"
#include "game/frmMenu.h"
#include "game/frmTalk.h"
#include "game/frm_Version.h"
#include "game/modFunction.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using testing_support::GameHarness;

namespace {

game::frmMaki& panel() {
    return forms::Load<game::frmMaki>();
}

template <typename F> bool shown() {
    return forms::IsLoaded<F>() && forms::Load<F>().isVisible();
}

// The step of the game the player sees at a processing of events.
std::string step() {
    namespace states = game::states;
    const QString& state = game::GameState;
    if (state == states::Select)
        return "select";
    if (state == states::Mstart)
        return "start smoke";
    if (state == states::Init)
        return "line-up";
    if (state == states::Game)
        return shown<game::frmKemu>() ? "row smoke" : "digit " + std::to_string(game::Countdown);
    if (state == states::Kaitou)
        return "kaitou";
    if (state == states::Check)
        return shown<game::frmKemu>() ? "check smoke" : "check";
    if (state == states::Over)
        return shown<game::frmTalk>() ? "verdict" : "over";
    return state.toStdString();
}

bool levelButtonDown() {
    return panel().Command1->isDown() || panel().Command2->isDown() || panel().Command3->isDown();
}

// Does something the player can do, then says what came of it: "nothing", "menu" (the pop-up
// menu opened, and is closed again), "list" (the answer list opened, and is closed again),
// "focus" (the focus moved), "start" (a level was chosen) or "answer".
std::string effectOf(const std::function<void()>& act) {
    const QString state = game::GameState;
    QWidget* focusBefore = panel().focusWidget();
    bool menu = false;
    QTimer::singleShot(0, qApp, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu = true;
            popup->close();
        }
    });
    act();
    QCoreApplication::processEvents();
    if (menu)
        return "menu";
    if (panel().Combo1->view()->isVisible()) {
        panel().Combo1->hidePopup();
        return "list";
    }
    if (game::GameState != state)
        return game::GameState == game::states::Mstart ? "start" : "answer";
    if (levelButtonDown()) {
        // An animated click lands a moment later.
        EXPECT_TRUE(QTest::qWaitFor([] { return !levelButtonDown(); }, 2000));
        return game::GameState == game::states::Mstart ? "start" : "pressed only";
    }
    if (panel().focusWidget() != focusBefore)
        return "focus";
    return "nothing";
}

struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const std::vector<Key> GameKeys = {
    {"Return", Qt::Key_Return}, {"Space", Qt::Key_Space},
    {"Tab", Qt::Key_Tab},       {"Left", Qt::Key_Left},
    {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},     {"F4", Qt::Key_F4},
    {"Menu", Qt::Key_Menu},     {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
    {"Escape", Qt::Key_Escape},
};

bool menuAllowedAt(const std::string& at) {
    return at != "line-up" && at.rfind("digit", 0) != 0 && at != "row smoke";
}

// What a key must do at each step; at most steps, nothing.
std::string expectedForKey(const std::string& at, const std::string& key) {
    if ((key == "Menu" || key == "Shift+F10") && menuAllowedAt(at))
        return "menu";
    if (at == "select") {
        if (key == "Return" || key == "Space")
            return "start";
        if (key == "Tab" || key == "Left" || key == "Right" || key == "Up" || key == "Down")
            return "focus";
    }
    if (at == "kaitou" &&
        (key == "Return" || key == "Space" || key == "Up" || key == "Down" || key == "F4"))
        return "list";
    return "nothing";
}

// Plays one game on 下 with right answers, doing `act` once at the first processing of events
// of every step from the level buttons' first showing to the verdict, and returns what came of
// it at each step. The game must judge each question exactly once and play throughout on the
// level first chosen.
std::map<std::string, std::string>
playDoingAtEveryStep(const std::function<std::string(const std::string& at)>& act) {
    GameHarness harness;
    harness.level.reset();
    std::map<std::string, std::string> seen;
    int judged = 0;
    bool started = false;
    bool over = false;
    QString lastState;
    QString level;
    harness.onEvents = [&] {
        const QString state = game::GameState;
        if (state == game::states::Check && lastState != game::states::Check)
            ++judged;
        lastState = state;
        if (over || (state != game::states::Select && !started))
            return;
        if (state == game::states::Minit) {
            over = true;
            return;
        }
        const std::string at = step();
        if (!seen.count(at))
            seen[at] = act(at);
        if (game::GameState == game::states::Select && !levelButtonDown())
            GameHarness::click(panel().Command1);
        started = true;
        if (level.isEmpty())
            level = game::GameLevel;
        EXPECT_EQ(game::GameLevel, level) << "at " << at;
    };
    harness.startUp();
    EXPECT_TRUE(harness.runUntil([&] { return over && game::GameState == game::states::Select; }));
    EXPECT_EQ(judged, game::QuestionsPerGame);
    EXPECT_EQ(game::RightAnswers, game::QuestionsPerGame);
    return seen;
}

void expectTable(const std::map<std::string, std::string>& seen,
                 const std::function<std::string(const std::string& at)>& expected) {
    std::ostringstream wrong;
    for (const auto& [at, effect] : seen)
        if (effect != expected(at))
            wrong << "  at " << at << ": " << effect << ", not " << expected(at) << "\n";
    EXPECT_EQ(wrong.str(), "");
    for (const char* at : {"select", "start smoke", "line-up", "digit 5", "digit 1", "row smoke",
                           "kaitou", "check", "check smoke", "over", "verdict"})
        EXPECT_TRUE(seen.count(at)) << "never at " << at;
}

class KeyAtEveryStep : public testing::TestWithParam<Key> {};

// The key goes where a person's key goes: to the focused control, or to the scroll when no
// control has the focus.
TEST_P(KeyAtEveryStep, DoesOnlyWhatItsShownControlDoes) {
    const Key key = GetParam();
    const auto seen = playDoingAtEveryStep([&](const std::string&) {
        return effectOf([&] {
            QWidget* focused = panel().focusWidget();
            QTest::keyClick(focused != nullptr ? focused : &panel(), key.key, key.modifiers);
        });
    });
    expectTable(seen, [&](const std::string& at) { return expectedForKey(at, key.name); });
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyAtEveryStep, testing::ValuesIn(GameKeys), [](const auto& info) {
    std::string name = info.param.name;
    name.erase(std::remove(name.begin(), name.end(), '+'), name.end());
    return name;
});

// The places of the scroll's controls, in twips on the scroll, where a person clicks.
struct Place {
    const char* name;
    QPoint twips;
};

const std::vector<Place> ControlPlaces = {
    {"Command1", {600, 420}}, {"Command2", {1200, 420}}, {"Command3", {1800, 420}},
    {"Combo1", {1500, 390}},  {"Label1", {900, 580}},
};

std::string expectedForClick(const std::string& at, const std::string& place) {
    if (at == "select" && place.rfind("Command", 0) == 0)
        return "start";
    // The list stands over the middle button's place.
    if (at == "kaitou" && (place == "Combo1" || place == "Command2"))
        return "list";
    return "nothing";
}

class ClickAtEveryStep : public testing::TestWithParam<Place> {};

// A left click through the scroll's window, as the window system delivers it: it reaches
// whatever is shown at the place, never a hidden control.
TEST_P(ClickAtEveryStep, DoesOnlyWhatTheControlShownThereDoes) {
    const Place place = GetParam();
    const auto seen = playDoingAtEveryStep([&](const std::string&) {
        return effectOf([&] {
            const QPoint pixels(rgn::TwipsToPixelsX(float(place.twips.x())),
                                rgn::TwipsToPixelsY(float(place.twips.y())));
            QTest::mouseClick(panel().windowHandle(), Qt::LeftButton, Qt::NoModifier, pixels);
        });
    });
    expectTable(seen, [&](const std::string& at) { return expectedForClick(at, place.name); });
}

INSTANTIATE_TEST_SUITE_P(Places, ClickAtEveryStep, testing::ValuesIn(ControlPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

QPoint placeOnScroll(QPoint twips) {
    return {rgn::TwipsToPixelsX(float(twips.x())), rgn::TwipsToPixelsY(float(twips.y()))};
}

// Runs the game to the line-up of the second question: the list is hidden and nothing on the
// scroll has the focus.
void runToSecondLineUp(GameHarness& harness) {
    harness.startUp();
    ASSERT_TRUE(harness.runUntil(
        [] { return game::QuestionNo == 1 && game::GameState == game::states::Init; }));
    ASSERT_FALSE(panel().Combo1->isVisible());
}

// The list is shown again, as at the next prompt, before the input held by the wait is delivered.
void showTheListAndDeliver() {
    panel().Combo1->setVisible(true);
    panel().Combo1->setFocus(Qt::OtherFocusReason);
    forms::DoEvents();
}

TEST(HeldInput, InputMadeWhereTheListWasHiddenDoesNothingOnceItIsShown) {
    const std::vector<std::pair<const char*, std::function<void()>>> inputs = {
        {"click on its place",
         [] {
             QTest::mouseClick(panel().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               placeOnScroll({1500, 390}));
         }},
        {"Down", [] { QTest::keyClick(panel().windowHandle(), Qt::Key_Down); }},
    };
    for (const auto& [name, input] : inputs) {
        SCOPED_TRACE(name);
        GameHarness harness;
        runToSecondLineUp(harness);
        QTimer::singleShot(0, qApp, input);
        forms::ServeWindowSystem(30);
        showTheListAndDeliver();
        EXPECT_FALSE(panel().Combo1->view()->isVisible());
        EXPECT_EQ(game::GameState, game::states::Init);
    }
}

TEST(HeldInput, AClickOnAShownButtonDuringAWaitRunsItsHandlerOnceAtTheNextDoEvents) {
    GameHarness harness;
    harness.level.reset();
    harness.startUp();
    ASSERT_TRUE(harness.runUntil([] { return game::GameState == game::states::Select; }));
    int clicks = 0;
    QObject::connect(panel().Command2, &QPushButton::clicked, [&] { ++clicks; });
    QTimer::singleShot(0, qApp, [] {
        QTest::mouseClick(panel().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          placeOnScroll({1200, 420}));
    });
    forms::ServeWindowSystem(30);
    EXPECT_EQ(clicks, 0) << "the click acted inside the wait";
    EXPECT_EQ(game::GameState, game::states::Select);
    forms::DoEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(game::GameState, game::states::Mstart);
    EXPECT_EQ(game::GameLevel, QStringLiteral("1"));
}

TEST(KeyboardMenu, OpensWithItsFirstItemHighlighted) {
    GameHarness harness;
    harness.level.reset();
    harness.startUp();
    ASSERT_TRUE(harness.runUntil([] { return game::GameState == game::states::Select; }));
    QString highlighted;
    // Read once the menu has settled: its first event pass is over.
    QTimer::singleShot(50, qApp, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            highlighted = menu->activeAction() != nullptr ? menu->activeAction()->text() : "none";
            EXPECT_EQ(menu, forms::Load<game::frmMenu>().mpop) << "a submenu opened";
            menu->close();
        }
    });
    QTest::keyClick(panel().Command1, Qt::Key_Menu);
    EXPECT_EQ(highlighted, QStringLiteral("免許"));
}

// Notes each time the scroll is made the active window, and whether the player had pressed a
// mouse button on one of the game's windows since the last time.
class ActivationRecorder : public QObject {
public:
    ActivationRecorder() { qApp->installEventFilter(this); }
    ~ActivationRecorder() override { qApp->removeEventFilter(this); }

    int activations = 0;
    int unasked = 0; // activations without a click on the game before them

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && receiver->isWidgetType() &&
            qobject_cast<forms::Form*>(static_cast<QWidget*>(receiver)->window()) != nullptr)
            clicked_ = true;
        if (event->type() == QEvent::WindowActivate && forms::IsLoaded<game::frmMaki>() &&
            receiver == &panel()) {
            ++activations;
            unasked += clicked_ ? 0 : 1;
            clicked_ = false;
        }
        return false;
    }

private:
    bool clicked_ = false;
};

// The offscreen window system makes every newly shown window the active one, so the game's own
// requests are told apart by the scroll's activations: one at the start, then only after clicks.
TEST(KeyboardFocus, TheScrollTakesTheKeyboardAtTheStartAndAtClicksOnly) {
    GameHarness harness;
    harness.gamesToPlay = 2;
    ActivationRecorder recorder;
    harness.startUp();
    ASSERT_TRUE(harness.runUntil([] { return game::GameState == game::states::Select; }));
    EXPECT_EQ(recorder.activations, 1) << "not taken once at the start";
    EXPECT_EQ(recorder.unasked, 1);
    harness.playGames();
    EXPECT_EQ(recorder.unasked, 1) << "taken without a click during or after a game";

    // Another window has the keyboard now; a click on the bare scroll takes it back.
    const int before = recorder.activations;
    QTest::mouseClick(panel().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      placeOnScroll({2400, 1500}));
    EXPECT_EQ(recorder.activations, before + 1) << "a click on the scroll did not take it";
}

// The menu and the About box take the keyboard while they are open; closed, they give it back
// to the scroll, with the level button that had the focus.
TEST(KeyboardFocus, ComesBackToTheFocusedLevelButtonWhenTheMenuOrTheAboutBoxCloses) {
    GameHarness harness;
    harness.level.reset();
    harness.startUp();
    ASSERT_TRUE(harness.runUntil([] { return game::GameState == game::states::Select; }));
    QTest::keyClick(panel().Command1, Qt::Key_Right);
    ASSERT_EQ(panel().focusWidget(), panel().Command2);
    for (const bool about : {false, true}) {
        SCOPED_TRACE(about ? "the About box" : "the menu");
        ActivationRecorder recorder;
        bool closed = false;
        QTimer::singleShot(50, qApp, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            closed = true;
            if (!about) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            menu->close();
            // The About box is mapped at the next processing of events: it is closed once it is
            // up, as a player would, and not before it ever had the keyboard.
            auto* closer = new QTimer(qApp);
            QObject::connect(closer, &QTimer::timeout, closer, [closer] {
                game::frm_Version& box = forms::Load<game::frm_Version>();
                if (!box.isVisible())
                    return;
                closer->deleteLater();
                box.Command1->click();
            });
            closer->start(10);
            forms::Load<game::frmMenu>().mver->trigger();
        });
        QTest::keyClick(panel().Command2, Qt::Key_Menu);
        EXPECT_TRUE(closed);
        forms::DoEvents();
        EXPECT_TRUE(panel().isActiveWindow()) << "the scroll did not get the keyboard back";
        EXPECT_GE(recorder.activations, 1);
        EXPECT_EQ(panel().focusWidget(), panel().Command2);
    }
}

// Enter in the open list chooses once: on its shortcut override, and not again on the press that
// follows, when the list has already closed.
TEST(AnswerList, EnterChoosesOnce) {
    GameHarness harness;
    harness.answer = [](int) { return 0; }; // only if the keys below did not answer
    int chosen = 0;
    bool done = false;
    harness.onEvents = [&] {
        if (done || game::GameState != game::states::Kaitou)
            return;
        done = true;
        QComboBox* list = panel().Combo1;
        QObject::connect(list, &QComboBox::activated, [&] { ++chosen; });
        list->showPopup();
        ASSERT_TRUE(list->view()->isVisible());
        QTest::keyClick(list->view()->window()->windowHandle(), Qt::Key_Down);
        QTest::keyClick(list->view()->window()->windowHandle(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    harness.startUp();
    harness.runUntil([&] { return done && game::GameState != game::states::Kaitou; }, 5000);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(panel().Combo1->currentIndex(), 1) << "Enter did not choose the entry stepped to";
    EXPECT_FALSE(panel().Combo1->view()->isVisible()) << "the list opened again";
}

} // namespace
