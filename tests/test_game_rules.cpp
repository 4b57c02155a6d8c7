// The game's rules: questions, texts, the centring rule and the layout on a given screen.

#include "tests/support/GameHarness.h"

#include "game/frmCount.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/modFunction.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Screen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <deque>

using testing_support::GameHarness;

namespace {

// A random source that hands out the given draws in order.
struct ScriptedRandom {
    // The script must hold at least as many draws as the code takes, since front() on an empty
    // deque is undefined. The used counter lets the test check that none was left over.
    std::deque<double> draws;
    int used = 0;
    double next() {
        ++used;
        const double value = draws.front();
        draws.pop_front();
        return value;
    }
};

// The draw that picks question kind k: floor(draw * 6) = k.
double drawFor(int questionKind) {
    // Aims at the middle of the interval, away from rounding at its ends: kind 4 gives 4.5 / 6 =
    // 0.75, and 0.75 * 6 = 4.5 is floored to 4.
    return (questionKind + 0.5) / 6.0;
}

struct PickCase {
    const char* name;
    std::array<std::int32_t, 10> lineUp;
    std::vector<int> kindsDrawn;
    int expectedKind;
    int expectedAnswer;
};
// Names the row in test listings.
void PrintTo(const PickCase& row, std::ostream* out) {
    *out << row.name;
}

class PickQuestionCases : public testing::TestWithParam<PickCase> {};

TEST_P(PickQuestionCases, DrawsUntilTheAnswerIsNotZero) {
    const PickCase& row = GetParam();
    ScriptedRandom random;
    for (const int kind : row.kindsDrawn)
        random.draws.push_back(drawFor(kind));
    // The lambda refers to the local random, so the source has to be reset below before the test
    // returns.
    game::SetRandomSource([&] { return random.next(); });
    game::LineUp = row.lineUp;
    game::PickQuestion();
    game::SetRandomSource({});
    EXPECT_EQ(game::QuestionKind, row.expectedKind);
    EXPECT_EQ(game::AnswerCount, row.expectedAnswer);
    // Each scripted draw must be used: kinds with a zero count are drawn again, and the first kind
    // with a count ends the drawing.
    EXPECT_EQ(random.used, int(row.kindsDrawn.size()));
}

constexpr std::array<std::int32_t, 10> OneRedAmongSlimBlack{1, 6, 6, 6, 6, 6, 6, 6, 6, 6};

// The expected values fit a figure kind made of shape = kind / 3 and colour = kind % 3. Questions
// 0 to 2 count shapes and 3 to 5 count colours. In MixedGrey the kinds 2, 5 and 8 leave remainder
// 2, so question 5 has the answer 3.
INSTANTIATE_TEST_SUITE_P(
    LineUps, PickQuestionCases,
    testing::Values(
        PickCase{"AllTheSameShapeCount", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {1}, 1, 10},
        PickCase{"AllTheSameColourCount", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {4}, 4, 10},
        PickCase{
            "AllTheSameSkipsAbsentKinds", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {0, 2, 3, 5, 1}, 1, 10},
        PickCase{"OneRedOrdinary", OneRedAmongSlimBlack, {0}, 0, 1},
        PickCase{"NineSlim", OneRedAmongSlimBlack, {2}, 2, 9},
        PickCase{"NineBlack", OneRedAmongSlimBlack, {3}, 3, 9},
        PickCase{"OneRed", OneRedAmongSlimBlack, {4}, 4, 1},
        PickCase{"StoutAndGreyAreNeverAsked", OneRedAmongSlimBlack, {1, 5, 5, 1, 4}, 4, 1},
        PickCase{"MixedGrey", {2, 5, 8, 0, 0, 3, 6, 7, 1, 4}, {5}, 5, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rules, TheLargestRandomNumberStillGivesAFigureKind) {
    GameHarness harness;
    // The largest double below 1. A product rounded up to the next whole number would give a
    // figure kind of 9 or a question kind of 6, each one past the last.
    game::SetRandomSource([] { return std::nextafter(1.0, 0.0); });
    harness.level.reset();
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Select; });
    // The level and the state are set by hand, so a single pass in Init fills the line-up and
    // picks the question without a player.
    game::GameLevel = QStringLiteral("0");
    game::GameState = game::states::Init;
    game::RunOnePass();
    for (const std::int32_t kind : game::LineUp)
        EXPECT_EQ(kind, 8);
    EXPECT_EQ(game::QuestionKind, 5);
    EXPECT_EQ(game::AnswerCount, 10);
}

TEST(Rules, RandomNumbersStayBelowOne) {
    // An empty function selects the built-in source, which is the one under test here.
    game::SetRandomSource({});
    game::SeedRandomFromClock();
    for (int i = 0; i < 100000; ++i) {
        const double value = game::Rnd();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}

TEST(Rules, NumbersInTextsHaveOneLeadingSpace) {
    EXPECT_EQ(game::NumberText(0), QStringLiteral(" 0"));
    EXPECT_EQ(game::NumberText(7), QStringLiteral(" 7"));
    EXPECT_EQ(game::NumberText(10), QStringLiteral(" 10"));
    // The minus sign takes the place of the leading space.
    EXPECT_EQ(game::NumberText(-3), QStringLiteral("-3"));
}

TEST(Rules, QuestionTexts) {
    const char16_t* expected[] = {u"並忍の数は何人？", u"太忍の数は何人？", u"細忍の数は何人？",
                                  u"黒忍の数は何人？", u"赤忍の数は何人？", u"灰忍の数は何人？"};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(game::QuestionText(kind), QString::fromUtf16(expected[kind])) << kind;
}

struct CentringCase {
    const char* name;
    float windowWidth; // twips, on a screen 12000 twips wide
    float left;
};
// Names the row in test listings.
void PrintTo(const CentringCase& row, std::ostream* out) {
    *out << row.name;
}

class CentringRule : public testing::TestWithParam<CentringCase> {};

TEST_P(CentringRule, RoundsTheDifferenceThenHalvesDroppingTheRemainder) {
    // 800 pixels at 15 twips each make 12000. The rows below are worked out for this width, so
    // another screen stops the test here.
    ASSERT_EQ(forms::Screen::Width(), 12000.0f) << "the offscreen screen is 800 pixels wide";
    EXPECT_EQ(game::CentredLeft(GetParam().windowWidth), GetParam().left);
}

// OddDifference: 12000 - 4801 = 7199, halved to 3599. The ties 7200.5 and 7199.5 both round to the
// even 7200 and give 3600. For the window wider than the screen, -3 halves to -1, as the division
// cuts towards zero.
INSTANTIATE_TEST_SUITE_P(Widths, CentringRule,
                         testing::Values(CentringCase{"Figure", 480, 5760},
                                         CentringCase{"OddDifference", 4801, 3599},
                                         CentringCase{"TieRoundsToEvenUp", 4799.5f, 3600},
                                         CentringCase{"TieRoundsToEvenDown", 4800.5f, 3600},
                                         CentringCase{"WiderThanTheScreen", 12003, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, WindowsStandOnTheTaskbarCentred) {
    GameHarness harness;
    harness.level.reset();
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Select; });

    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen->geometry().width();
    const QRect work = screen->availableGeometry();
    // top() plus height() is the first row below the work area; QRect::bottom() would be one less.
    const int taskbarTop = work.top() + work.height(); // pixels
    ASSERT_EQ(rgn::GetTaskbarTop(), taskbarTop * 15);

    EXPECT_EQ(game::FigureHeight, 570);
    EXPECT_EQ(game::SlotWidth, 480);
    // Ten slots of 480 twips make the 4800 that is centred.
    EXPECT_EQ(game::LineUpX, (screenWidth * 15 - 4800) / 2);
    // The last 15 twips are one pixel, by which the figures reach into the taskbar.
    EXPECT_EQ(game::LineUpY, taskbarTop * 15 - 570 + 15);

    // One pixel of the figure overlaps the taskbar; the panel stands above the digit's place.
    const game::frmMain& figure = forms::Load<game::frmMain>();
    EXPECT_EQ(figure.geometry(), QRect((screenWidth - 32) / 2, taskbarTop - 38 + 1, 32, 38));
    const game::frmMaki& panel = forms::Load<game::frmMaki>();
    // The panel's 53 pixels end where the digit's 27 begin, and the digit ends 38 above the
    // taskbar.
    EXPECT_EQ(panel.geometry(), QRect((screenWidth - 160) / 2, taskbarTop - 53 - 27 - 38, 160, 53));
    EXPECT_TRUE(figure.isVisible());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(forms::Load<game::frmCount>().isVisible());

    // The countdown digit, when a question runs, stands just above the line-up.
    game::GameLevel = QStringLiteral("0");
    game::GameState = game::states::Init;
    game::RunOnePass();
    const game::frmCount& digit = forms::Load<game::frmCount>();
    EXPECT_EQ(digit.geometry(), QRect((screenWidth - 26) / 2, taskbarTop - 27 - 38, 26, 27));
    // Mapped at the next processing of events.
    EXPECT_TRUE(digit.VisibleAsSet());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(digit.isVisible());
}

} // namespace
