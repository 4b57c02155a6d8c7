// The game by keyboard and for a screen reader, in-process: the level buttons' keys, the answer
// list's keys, the menu keys' gate, and the accessibility events that carry what the player
// is told.

#include "tests/support/GameHarness.h"

#include "game/frmCount.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/frmMenu.h"
#include "game/frmTalk.h"
#include "game/modFunction.h"
#include "game/modFunction_Readings.h"

#include "platform/forms/Form.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleEvent>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>

using testing_support::GameHarness;

namespace {

game::frmMaki& panel() {
    return forms::Load<game::frmMaki>();
}

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct LevelKeysCase {
    const char* name;
    std::vector<Key> keys;
    const char* level;
};
void PrintTo(const LevelKeysCase& row, std::ostream* out) {
    *out << row.name;
}

class LevelKeys : public testing::TestWithParam<LevelKeysCase> {};

// 下 has the focus when the buttons appear; the keys go to whichever button has it then.
TEST_P(LevelKeys, MoveBetweenTheButtonsAndChoose) {
    GameHarness harness;
    harness.level.reset();
    bool pressed = false;
    harness.onEvents = [&] {
        if (pressed || game::GameState != game::states::Select)
            return;
        pressed = true;
        EXPECT_EQ(panel().focusWidget(), panel().Command1);
        for (const Key& key : GetParam().keys) {
            QWidget* focused = panel().focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClick(focused, key.key, key.modifiers);
        }
        // An animated click lands a moment later, at the loop's next processing of events.
        QTest::qWait(200);
    };
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Mstart; }, 50);
    EXPECT_EQ(game::GameState, game::states::Mstart);
    EXPECT_EQ(game::GameLevel, QString::fromLatin1(GetParam().level));
}

// A level chosen while the balloon that asks for it is being shown (its showing processes events)
// starts the game: the wait for a choice that follows does not overwrite it.
TEST(LevelChoice, AChoiceMadeWhileTheQuestionIsShownStartsTheGame) {
    GameHarness harness;
    harness.level.reset();
    QString passState; // the state the pass under way began in
    bool clicked = false;
    harness.onEvents = [&] {
        if (clicked || passState != game::states::Minit || !forms::IsLoaded<game::frmTalk>())
            return;
        clicked = true;
        QTest::mouseClick(panel().Command2, Qt::LeftButton);
    };
    harness.startUp();
    harness.runUntil(
        [&] {
            passState = game::GameState;
            return game::GameState == game::states::Mstart;
        },
        50);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(game::GameState, game::states::Mstart);
    EXPECT_EQ(game::GameLevel, QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LevelKeys,
    testing::Values(LevelKeysCase{"EnterOnLower", {{Qt::Key_Return}}, "0"},
                    LevelKeysCase{"RightThenEnter", {{Qt::Key_Right}, {Qt::Key_Enter}}, "1"},
                    LevelKeysCase{"LeftGoesRoundToUpper", {{Qt::Key_Left}, {Qt::Key_Return}}, "2"},
                    LevelKeysCase{"DownDownUpThenSpace",
                                  {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_Space}},
                                  "1"},
                    LevelKeysCase{
                        "TabTabThenSpace", {{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Space}}, "2"},
                    LevelKeysCase{"BacktabGoesRound", {{Qt::Key_Backtab}, {Qt::Key_Return}}, "2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The list takes the focus when it appears. Keys that would step a closed list to another entry
// (and so answer at once) open it instead; in the open list Enter chooses.
TEST(AnswerListKeys, OpenTheListAndEnterChooses) {
    GameHarness harness;
    int answered = -1;
    harness.onEvents = [&] {
        if (answered >= 0 || game::GameState != game::states::Kaitou)
            return;
        QComboBox* list = panel().Combo1;
        EXPECT_EQ(panel().focusWidget(), list);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_F4}) {
            QTest::keyClick(list, key);
            EXPECT_TRUE(list->view()->isVisible()) << "key " << key;
            EXPECT_EQ(game::GameState, game::states::Kaitou) << "key " << key;
            list->hidePopup();
        }
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(list->view()->isVisible());
        const int wanted = game::AnswerCount;
        for (int step = 0; step < wanted; ++step)
            QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        answered = list->currentIndex();
        EXPECT_EQ(game::GameState, game::states::Check);
    };
    harness.startUp();
    harness.runUntil([&] { return answered >= 0 && game::GameState == game::states::Init; });
    EXPECT_EQ(answered, game::AnswerCount);
    ASSERT_FALSE(harness.sightings().empty());
}

QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

struct MenuKeyCase {
    const char* name;
    Key key;
};
void PrintTo(const MenuKeyCase& row, std::ostream* out) {
    *out << row.name;
}

class KeyboardMenuGate : public testing::TestWithParam<MenuKeyCase> {};

// In every state in which events are processed, press the key where the focus is and note
// whether the menu opened; the gate is the right button's: everywhere but "init" and "game".
TEST_P(KeyboardMenuGate, OpensTheMenuAtTheScrollOutsideInitAndGame) {
    GameHarness harness;
    std::map<QString, bool> opened;
    harness.onEvents = [&] {
        const QString state = game::GameState;
        if (opened.count(state))
            return;
        bool menuOpened = false;
        const int passes = harness.passes();
        QTimer::singleShot(0, qApp, [&] {
            if (QMenu* popup = openMenu()) {
                menuOpened = true;
                EXPECT_EQ(harness.passes(), passes);
                // At the scroll, under the strip of the controls.
                EXPECT_EQ(popup->pos(), panel().mapToGlobal(QPoint(24, 41)));
                QTest::keyClick(popup, Qt::Key_Escape);
                EXPECT_EQ(openMenu(), nullptr) << "Escape did not close the menu";
                if (openMenu() != nullptr)
                    popup->close();
            }
        });
        QWidget* focused = panel().focusWidget() != nullptr ? panel().focusWidget() : &panel();
        QTest::keyClick(focused, GetParam().key.key, GetParam().key.modifiers);
        QCoreApplication::processEvents();
        opened[state] = menuOpened;
        EXPECT_EQ(game::GameState, state);
    };
    harness.startUp();
    harness.playGames();
    for (const QString& state : game::states::All)
        EXPECT_TRUE(opened.count(state)) << state.toStdString();
    for (const auto& [state, didOpen] : opened) {
        const bool refused = state == game::states::Init || state == game::states::Game;
        EXPECT_EQ(didOpen, !refused) << state.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardMenuGate,
                         testing::Values(MenuKeyCase{"MenuKey", {Qt::Key_Menu}},
                                         MenuKeyCase{"ShiftF10", {Qt::Key_F10, Qt::ShiftModifier}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every text the player is told can be read by a screen reader while it is shown: the text
// line's questions, judgements and rate, the balloon's texts and the countdown's digits, read
// through the windows' accessible interfaces at every processing of events.
TEST(ScreenReader, EveryQuestionJudgementRateAndVerdictCanBeReadWhileShown) {
    GameHarness harness;
    harness.answer = [](int question) { return question == 2 ? 0 : game::AnswerCount; };
    std::set<std::pair<std::string, QString>> read; // (window, name)
    const auto readName = [&](const char* what, QObject* object) {
        QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(object);
        if (readable != nullptr && readable->state().invisible == 0)
            read.emplace(what, readable->text(QAccessible::Name));
    };
    std::set<int> questionsRead;
    harness.onEvents = [&] {
        readName("text line", panel().Label1);
        const QString line =
            QAccessible::queryAccessibleInterface(panel().Label1)->text(QAccessible::Name);
        if (line == game::ReadingOf(game::QuestionText(game::QuestionKind)))
            questionsRead.insert(game::QuestionNo);
        if (forms::IsLoaded<game::frmTalk>())
            readName("balloon", &forms::Load<game::frmTalk>());
        if (forms::IsLoaded<game::frmCount>())
            readName("countdown", &forms::Load<game::frmCount>());
    };
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(questionsRead, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(read.count({"text line", game::ReadingOf(QStringLiteral("  正解　"))}));
    EXPECT_TRUE(read.count({"text line", game::ReadingOf(QStringLiteral(" 正解率： 9割"))}));
    EXPECT_TRUE(read.count({"balloon", game::ReadingOf(QStringLiteral("レベルを選ぶでござる。"))}));
    EXPECT_TRUE(read.count({"balloon", game::ReadingOf(game::VerdictText(9))}));
    for (int digit = 1; digit <= 5; ++digit)
        EXPECT_TRUE(
            read.count({"countdown", game::ReadingOf(QStringLiteral("残り%1秒").arg(digit))}))
            << digit;
    const bool wrongRead = std::any_of(read.begin(), read.end(), [](const auto& entry) {
        return entry.first == "text line" &&
               entry.second.startsWith(game::ReadingOf(QStringLiteral(" 不正解（")));
    });
    EXPECT_TRUE(wrongRead);
    for (const auto& [what, name] : read)
        EXPECT_NE(name, QStringLiteral("MakeRGNTalkWindowTitle")) << what;
}

// A screen reader learns what each window is from its role and name, never an internal title.
TEST(ScreenReader, WindowsHaveRolesAndNamesThatSayWhatTheyAre) {
    GameHarness harness;
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Select; });
    const auto read = [](QObject* object) {
        QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(object);
        return readable != nullptr
                   ? std::make_pair(readable->role(), readable->text(QAccessible::Name))
                   : std::make_pair(QAccessible::NoRole, QString());
    };
    using Reading = std::pair<QAccessible::Role, QString>;
    EXPECT_EQ(read(&forms::Load<game::frmMain>()), Reading(QAccessible::Graphic, "にんじゃ"));
    EXPECT_EQ(read(&panel()), Reading(QAccessible::Window, "まきもの"));
    EXPECT_EQ(read(&forms::Load<game::frmTalk>()),
              Reading(QAccessible::Notification, "レベルをえらぶでござる。"));
    EXPECT_EQ(read(&forms::Load<game::frmCount>()).first, QAccessible::Notification);
    EXPECT_EQ(read(panel().Label1).first, QAccessible::Notification);
    const std::array<QPushButton*, 3> buttons = {panel().Command1, panel().Command2,
                                                 panel().Command3};
    // Read by their readings: the voice says a kanji as "Chinese letter".
    const std::array<const char*, 3> names = {"げ", "ちゅう", "じょう"};
    const std::array<const char*, 3> descriptions = {"やさしい", "ふつう", "むずかしい"};
    for (int level = 0; level < 3; ++level) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(buttons[level]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8(names[level]));
        EXPECT_EQ(button->text(QAccessible::Description), QString::fromUtf8(descriptions[level]));
    }
    // The text line reads the prompt itself; were it the list's label, the list would read it
    // again when it takes the focus.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(panel().Combo1);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->relations(QAccessible::Label).empty());
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("かいとう（にんずう）"));
}

} // namespace
