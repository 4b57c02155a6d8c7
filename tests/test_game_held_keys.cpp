// A held key acts once. The window system repeats a held key as new presses marked as repeats;
// each used to be taken as a fresh press aimed at whatever had the focus when it came: Return
// held from digit 1 into the prompt opened the list and answered, and Return held in the
// terminal that started the game chose 下. Here a key is held for 1.5 s of the game's clock from
// a step of the game, with a repeat at every processing of events, and nothing may come of it:
// no level chosen, no list opened, no answer, no focus moved.

#include "tests/support/GameHarness.h"

#include "game/frmKemu.h"
#include "game/frmMaki.h"
#include "game/modFunction.h"

#include "platform/forms/Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

using testing_support::GameHarness;

namespace {

game::frmMaki& panel() {
    return forms::Load<game::frmMaki>();
}

bool smokeShown() {
    return forms::IsLoaded<game::frmKemu>() && forms::Load<game::frmKemu>().isVisible();
}

// The step of the game at a processing of events, in the words of the table below.
std::string step() {
    namespace states = game::states;
    const QString& state = game::GameState;
    if (state == states::Select)
        return "select";
    if (state == states::Init)
        return "line-up";
    if (state == states::Game && game::Countdown == 1 && !smokeShown())
        return "digit 1";
    if (state == states::Check && !smokeShown())
        return "check";
    return "";
}

struct HeldKey {
    const char* name;
    Qt::Key key;
    const char* text;
};

struct HoldFrom {
    const char* name;
    const char* step;
    // Held from the terminal that started the game, the key's first press went elsewhere; only
    // its repeats reach the game.
    bool firstPressReachesGame;
};

const HeldKey Keys[] = {
    {"Return", Qt::Key_Return, "\r"},
    {"Space", Qt::Key_Space, " "},
    {"Down", Qt::Key_Down, ""},
};

const HoldFrom Holds[] = {
    {"AtStart", "select", false},
    {"DuringTheLineUp", "line-up", true},
    {"ThroughDigit1IntoThePrompt", "digit 1", true},
    {"DuringTheCheck", "check", true},
};

constexpr std::uint64_t HoldMilliseconds = 1500;
// As Xvfb repeats a key: 660 ms after the press, then 25 times a second.
constexpr std::uint64_t RepeatDelayMilliseconds = 660;
constexpr std::uint64_t RepeatMilliseconds = 40;

class HeldKeys : public testing::TestWithParam<std::tuple<HeldKey, HoldFrom>> {};

TEST_P(HeldKeys, ActNoMoreThanTheirFirstPress) {
    const auto& [key, from] = GetParam();
    GameHarness harness;
    // Held from the start, the key is let go before the player clicks a level.
    if (!from.firstPressReachesGame)
        harness.level.reset();
    const auto send = [&](bool press, bool repeat) {
        QTest::simulateEvent(panel().windowHandle(), press, key.key, Qt::NoModifier,
                             QString::fromLatin1(key.text), repeat);
    };

    std::optional<std::uint64_t> heldSince;
    std::uint64_t nextRepeat = 0;
    bool released = false;
    int repeats = 0;
    std::ostringstream acted;
    QString stateAtPress;
    QWidget* focusAtPress = nullptr;
    int judged = 0;
    QString lastState;
    // What the player would see come of the key: the game going on by itself, a list opened,
    // a level button pressed, the focus moved.
    const auto look = [&] {
        if (panel().Combo1->view()->isVisible())
            acted << " the list opened at " << step() << ";";
        for (const QPushButton* button : {panel().Command1, panel().Command2, panel().Command3})
            if (button->isDown())
                acted << " " << button->text().toStdString() << " was pressed;";
        if (!from.firstPressReachesGame && game::GameState != stateAtPress)
            acted << " the game went on to " << game::GameState.toStdString() << ";";
        if (!from.firstPressReachesGame && panel().focusWidget() != focusAtPress)
            acted << " the focus moved;";
    };
    harness.onEvents = [&] {
        const QString state = game::GameState;
        if (state == game::states::Check && lastState != game::states::Check)
            ++judged;
        lastState = state;
        if (released)
            return;
        if (!heldSince) {
            if (step() != from.step)
                return;
            heldSince = harness.clock().now();
            nextRepeat = *heldSince + RepeatDelayMilliseconds;
            stateAtPress = state;
            focusAtPress = panel().focusWidget();
            if (from.firstPressReachesGame)
                send(true, false);
            return;
        }
        look();
        // The window system repeats a held key as a release and a press, both marked, from a
        // moment after the press on; those made during a wait come at its end.
        const std::uint64_t until = std::min(harness.clock().now(), *heldSince + HoldMilliseconds);
        for (; nextRepeat <= until; nextRepeat += RepeatMilliseconds) {
            send(false, true);
            send(true, true);
            ++repeats;
            look();
        }
        if (harness.clock().now() < *heldSince + HoldMilliseconds)
            return;
        send(false, false);
        released = true;
        harness.level = 0;
    };
    harness.startUp();
    ASSERT_TRUE(harness.runUntil([&] { return released; }));
    EXPECT_GE(repeats, 20) << "the key was hardly held";
    EXPECT_EQ(acted.str(), "");
    harness.playGames();
    EXPECT_EQ(judged, game::QuestionsPerGame) << "a question was judged twice or never";
    EXPECT_EQ(game::RightAnswers, game::QuestionsPerGame) << "the held key answered";
    EXPECT_EQ(game::GameLevel, QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Table, HeldKeys,
                         testing::Combine(testing::ValuesIn(Keys), testing::ValuesIn(Holds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
