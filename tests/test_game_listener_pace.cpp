// The game's pace while a screen reader runs, on the virtual clock: the countdown begins once
// the line-up has been said, and the answer is asked for once the question has been said. The
// pace without one is the eye's (test_game_timing.cpp).

#include "tests/support/GameHarness.h"

#include "game/modFunction.h"
#include "game/modFunction_Readings.h"

#include "platform/forms/ScreenReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

using testing_support::GameHarness;
using testing_support::Sighting;

namespace {

// Whether the figure window's shape covers all ten line-up slots.
bool lineUpComplete(const Sighting& seen) {
    const int slotPixels = game::SlotWidth / 15;
    for (int slot = 0; slot < game::LineUpLength; ++slot)
        if (!seen.figureShape.intersects(
                QRect(game::LineUpX / 15 + slot * slotPixels, game::LineUpY / 15, slotPixels, 38)))
            return false;
    return true;
}

class ListenerPace : public testing::TestWithParam<int> {
protected:
    void SetUp() override { forms::detail::SetScreenReaderRunningForTests(true); }
    void TearDown() override { forms::detail::SetScreenReaderRunningForTests(std::nullopt); }
};

TEST_P(ListenerPace, WaitsUntilTheLineUpAndTheQuestionHaveBeenSaid) {
    GameHarness harness;
    harness.level = GetParam();
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Kaitou; });

    const QString question = game::QuestionText(game::QuestionKind);
    std::optional<std::int64_t> completeAt, askedAt;
    std::map<int, std::int64_t> digitAt;
    for (const Sighting& seen : harness.sightings()) {
        if (!completeAt && seen.state == game::states::Init && seen.figureVisible &&
            lineUpComplete(seen))
            completeAt = std::int64_t(seen.time);
        if (seen.state == game::states::Game && seen.countdownVisible) {
            digitAt.emplace(seen.countdown, std::int64_t(seen.time));
            if (!askedAt && seen.label == question)
                askedAt = std::int64_t(seen.time);
        }
    }
    ASSERT_TRUE(completeAt && askedAt);
    ASSERT_EQ(digitAt.size(), 6u);
    // The last figure's 200 ms, then the line-up told.
    EXPECT_EQ(digitAt[5] - *completeAt,
              200 + game::SpeakingTimeMs(game::LineUpReading(game::LineUp)));
    for (int digit = 4; digit >= 1; --digit)
        EXPECT_EQ(digitAt[digit] - digitAt[digit + 1], 1000) << digit;
    // The last second lasts until the question has been said, and no less than a second.
    const std::int64_t spoken = game::SpeakingTimeMs(game::ReadingOf(question));
    EXPECT_GE(digitAt[0] - *askedAt, spoken);
    EXPECT_EQ(digitAt[0] - digitAt[1],
              std::max<std::int64_t>(1000, spoken - (digitAt[1] - *askedAt)));
}

INSTANTIATE_TEST_SUITE_P(Levels, ListenerPace, testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "Low" : info.param == 1 ? "Middle" : "High");
});

} // namespace
