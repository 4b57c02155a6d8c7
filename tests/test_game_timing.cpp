// The game's pace on the virtual clock: the line-up grows every 200 ms, the countdown steps a
// second apart, and the question comes with the digit of the level.

#include "tests/support/GameHarness.h"

#include "game/frmMain.h"
#include "game/modFunction.h"

#include <gtest/gtest.h>

#include <map>

using testing_support::GameHarness;
using testing_support::Sighting;

namespace {

// How many line-up slots the figure window's shape covers.
int figuresShown(const Sighting& seen) {
    int count = 0;
    const int slotPixels = game::SlotWidth / 15;
    const int left = game::LineUpX / 15;
    const int top = game::LineUpY / 15;
    for (int slot = 0; slot < game::LineUpLength; ++slot)
        count += seen.figureShape.intersects(QRect(left + slot * slotPixels, top, slotPixels, 38))
                     ? 1
                     : 0;
    return count;
}

struct PaceCase {
    int level;
    int digitWithQuestion;
};
// Names the row in test listings.
void PrintTo(const PaceCase& row, std::ostream* out) {
    *out << "level " << row.level;
}

class Pace : public testing::TestWithParam<PaceCase> {};

TEST_P(Pace, OfTheFirstQuestion) {
    const PaceCase& row = GetParam();
    GameHarness harness;
    harness.level = row.level;
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Kaitou; });

    // The first time each number of figures, and each digit, is seen.
    std::map<int, std::uint64_t> figuresAt;
    std::map<int, std::uint64_t> digitAt;
    std::optional<int> digitWhenAsked;
    const QString question = game::QuestionText(game::QuestionKind);
    for (const Sighting& seen : harness.sightings()) {
        if (seen.state == game::states::Init && seen.figureVisible)
            figuresAt.emplace(figuresShown(seen), seen.time);
        if (seen.state == game::states::Game && seen.countdownVisible) {
            digitAt.emplace(seen.countdown, seen.time);
            if (!digitWhenAsked && seen.label == question)
                digitWhenAsked = seen.countdown;
        }
    }

    ASSERT_EQ(figuresAt.size(), 10u);
    for (int figures = 2; figures <= 10; ++figures)
        EXPECT_EQ(figuresAt[figures] - figuresAt[figures - 1], 200u) << figures;
    // The digit 5 comes right after the last figure's 200 ms.
    ASSERT_EQ(digitAt.size(), 6u);
    EXPECT_EQ(digitAt[5] - figuresAt[10], 200u);
    for (int digit = 4; digit >= 0; --digit)
        EXPECT_EQ(digitAt[digit] - digitAt[digit + 1], 1000u) << digit;
    ASSERT_TRUE(digitWhenAsked.has_value());
    EXPECT_EQ(*digitWhenAsked, row.digitWithQuestion);
    // The answer is asked for as soon as the smoke has gone.
    EXPECT_EQ(game::GameState, game::states::Kaitou);
    EXPECT_EQ(harness.clock().now() - digitAt[0], 500u);
}

INSTANTIATE_TEST_SUITE_P(Levels, Pace,
                         testing::Values(PaceCase{0, 5}, PaceCase{1, 3}, PaceCase{2, 1}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST(Pace, WaitingStatesWakeEvery100Milliseconds) {
    GameHarness harness;
    harness.level.reset();
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Select; });
    const std::size_t before = harness.clock().sleeps().size();
    for (int pass = 0; pass < 5; ++pass)
        game::RunOnePass();
    const auto& sleeps = harness.clock().sleeps();
    ASSERT_EQ(sleeps.size(), before + 5);
    for (std::size_t i = before; i < sleeps.size(); ++i)
        EXPECT_EQ(sleeps[i], 100u);
}

TEST(Pace, AWholeGameTakesItsWaits) {
    GameHarness harness;
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Select; });
    const std::uint64_t start = harness.clock().now();
    harness.playGames();
    // mstart: puff 500 + 1000; per question: line-up 2000, countdown 5000, smoke 500, the
    // player's answer at the first 100 ms wake, check 2000 + smoke 500; over: 1000 + 2000; and
    // the select wake at which the level was chosen.
    const std::uint64_t expected = 100 + 1500 + 10 * (2000 + 5000 + 500 + 100 + 2500) + 3000;
    EXPECT_EQ(harness.clock().now() - start, expected);
}

} // namespace
