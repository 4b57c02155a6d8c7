// The game on screens that do not start at the desktop's corner, and on a screen that changes
// while the game runs: the primary screen's measures come from a stand-in that each test sets.

#include "tests/support/GameHarness.h"

#include "game/frmCount.h"
#include "game/frmKemu.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/frmTalk.h"
#include "game/modFunction.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Screen.h"
#include "platform/forms/WorkArea.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

using forms::Screen::Area;
using testing_support::GameHarness;

namespace {

// Pixel sizes of the windows: figure and smoke 32 x 38, panel 160 x 53, digit 26 x 27.
constexpr int FigureWidth = 32;
constexpr int FigureHeight = 38;
constexpr int PanelWidth = 160;
constexpr int PanelHeight = 53;
constexpr int DigitWidth = 26;
constexpr int DigitHeight = 27;

// Where each window must stand on a screen, by the game's formulas in pixels (15 twips each).
struct Places {
    explicit Places(const Area& area) : screen(area.geometry) {
        taskbarTop = area.workArea.bottom() + 1 - screen.top(); // from the screen's top
    }
    // The centring rule in twips, then whole pixels from the screen's left edge.
    int centred(int width) const {
        return screen.left() + (screen.width() * 15 - width * 15) / 2 / 15;
    }
    QRect figure() const {
        return {centred(FigureWidth), screen.top() + taskbarTop - FigureHeight + 1, FigureWidth,
                FigureHeight};
    }
    QRect panel() const {
        return {centred(PanelWidth),
                screen.top() + taskbarTop - PanelHeight - DigitHeight - FigureHeight, PanelWidth,
                PanelHeight};
    }
    QRect digit() const {
        return {centred(DigitWidth), screen.top() + taskbarTop - DigitHeight - FigureHeight,
                DigitWidth, DigitHeight};
    }
    QRect stage() const { return {screen.topLeft(), QSize(screen.width(), taskbarTop)}; }
    // The row of ten slots, in the stage's own coordinates.
    QRect lineUpRow() const {
        const int left = (screen.width() * 15 - 10 * FigureWidth * 15) / 2 / 15;
        return {left, taskbarTop - FigureHeight + 1, 10 * FigureWidth, FigureHeight};
    }

    QRect screen;
    int taskbarTop;
};

QRect geometryOf(const forms::Form& form) {
    return form.geometry();
}

// The balloon's lower-left corner stands on the figure's top-right corner.
void expectBalloonOnFigure(const QRect& figure) {
    const QRect balloon = geometryOf(forms::Load<game::frmTalk>());
    EXPECT_EQ(balloon.left(), figure.right() + 1);
    EXPECT_EQ(balloon.bottom() + 1, figure.top());
}

class ScreenStandIn : public testing::Test {
protected:
    ScreenStandIn() {
        forms::Screen::SetAreaSource([this] { return area; });
    }
    ~ScreenStandIn() override {
        forms::Screen::SetAreaSource({});
        forms::Screen::SetMonitorSource({});
    }

    bool runUntilState(const QString& state) {
        return harness.runUntil([&] { return game::GameState == state; });
    }

    std::optional<Area> area = Area{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)};
    GameHarness harness;
};

struct ScreenCase {
    const char* name;
    QRect geometry;
    QRect workArea;
};
void PrintTo(const ScreenCase& row, std::ostream* out) {
    *out << row.name;
}

class ScreenLayout : public ScreenStandIn, public testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenLayout, EveryWindowStandsOnThePrimaryScreensTaskbar) {
    area = Area{GetParam().geometry, GetParam().workArea};
    const Places places(*area);
    harness.level.reset();
    harness.startUp();
    ASSERT_TRUE(runUntilState(game::states::Select));

    EXPECT_EQ(geometryOf(forms::Load<game::frmMain>()), places.figure());
    EXPECT_EQ(geometryOf(forms::Load<game::frmMaki>()), places.panel());
    expectBalloonOnFigure(places.figure());

    // A level: the puff, then the first line-up on the stage and the digit above it.
    game::GameLevel = QStringLiteral("0");
    game::GameState = game::states::Mstart;
    ASSERT_TRUE(runUntilState(game::states::Game));
    const game::frmMain& stage = forms::Load<game::frmMain>();
    EXPECT_EQ(geometryOf(stage), places.stage());
    EXPECT_EQ(game::LineUpX, places.lineUpRow().left() * 15);
    EXPECT_EQ(game::LineUpY, places.lineUpRow().top() * 15);
    EXPECT_FALSE(stage.mask().isEmpty());
    EXPECT_TRUE(places.lineUpRow().contains(stage.mask().boundingRect()));
    EXPECT_EQ(geometryOf(forms::Load<game::frmCount>()), places.digit());
    EXPECT_EQ(geometryOf(forms::Load<game::frmMaki>()), places.panel());
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, ScreenLayout,
    testing::Values(
        ScreenCase{"AtTheOriginTaskbarBelow", {0, 0, 1366, 768}, {0, 0, 1366, 728}},
        ScreenCase{"RightOfAnotherTaskbarBelow", {1920, 0, 1280, 1024}, {1920, 0, 1280, 994}},
        ScreenCase{"LeftOfAnotherTaskbarBelow", {-1366, 0, 1366, 768}, {-1366, 0, 1366, 738}},
        ScreenCase{"BelowAnotherTaskbarBelow", {0, 1080, 1920, 1080}, {0, 1080, 1920, 1040}},
        ScreenCase{"AtTheOriginTaskbarAbove", {0, 0, 1920, 1080}, {0, 32, 1920, 1048}},
        ScreenCase{"BelowAnotherTaskbarAbove", {0, 1080, 1600, 900}, {0, 1110, 1600, 870}},
        ScreenCase{"LeftOfAnotherTaskbarOnTheLeft", {-1366, 0, 1366, 768}, {-1306, 0, 1306, 768}}),
    [](const auto& info) { return std::string(info.param.name); });

// Monitor layouts as the window manager publishes them: the primary monitor, the work area for
// the whole desktop, and the docks' struts; the game stands on the work area worked out from them.
ScreenCase published(const char* name, const std::vector<QRect>& monitors, int primary,
                     std::optional<QRect> workArea,
                     const std::vector<forms::detail::Strut>& struts) {
    QRect root;
    for (const QRect& monitor : monitors)
        root |= monitor;
    const QRect geometry = monitors[std::size_t(primary)];
    return {name, geometry, forms::detail::PrimaryWorkArea(geometry, {root, workArea, struts})};
}
forms::detail::Strut bottomDock(int height, int first, int last) {
    forms::detail::Strut strut;
    strut.bottom = height;
    strut.bottomStartX = first;
    strut.bottomEndX = last;
    return strut;
}
forms::detail::Strut leftDock(int width, int first, int last) {
    forms::detail::Strut strut;
    strut.left = width;
    strut.leftStartY = first;
    strut.leftEndY = last;
    return strut;
}

// IceWM's taskbar: the strut (0, 0, 0, 26) counted from the desktop's bottom, whatever monitor
// the taskbar's window stands on.
forms::detail::Strut iceWmTaskbar(const QRect& window) {
    forms::detail::Strut strut = forms::detail::Strut::WholeEdges(0, 0, 0, 26);
    strut.window = window;
    return strut;
}

const QRect Left(0, 0, 1920, 1080);
const QRect Right(1920, 0, 1920, 1080);

INSTANTIATE_TEST_SUITE_P(
    Published, ScreenLayout,
    testing::Values(
        published("LeftPrimaryDesktopWideWorkArea", {Left, Right}, 0, QRect(0, 0, 3840, 1050), {}),
        published("RightPrimaryDockOnIt", {Left, Right}, 1, std::nullopt,
                  {bottomDock(30, 1920, 3839)}),
        published("DockOnTheOtherMonitorOnly", {Left, Right}, 0, std::nullopt,
                  {bottomDock(40, 1920, 3839)}),
        published("ShorterOffsetPrimary", {Left, QRect(1920, 100, 1366, 768)}, 1, std::nullopt,
                  {bottomDock(242, 1920, 3285)}),
        published("TallerPrimary", {QRect(0, 0, 1920, 1200), Right}, 0, QRect(0, 0, 3840, 1170),
                  {bottomDock(30, 0, 1919)}),
        published("PrimaryAboveAnother", {QRect(0, -1080, 1920, 1080), Left}, 0, std::nullopt,
                  {bottomDock(1110, 0, 1919)}),
        published("ThreeMonitorsMiddlePrimary",
                  {Left, QRect(1920, 0, 2560, 1440), QRect(4480, 0, 1920, 1080)}, 1, std::nullopt,
                  {bottomDock(390, 0, 1919), bottomDock(36, 1920, 4479)}),
        published("ThreeMonitorsRightPrimary",
                  {Left, QRect(1920, 0, 2560, 1440), QRect(4480, 0, 1920, 1080)}, 2, std::nullopt,
                  {bottomDock(390, 4480, 6399)}),
        published("DockOnTheLeftOfThePrimary", {Left, Right}, 0, QRect(0, 0, 3840, 1050),
                  {leftDock(48, 0, 1079)}),
        published("IceWmTaskbarOnAPrimaryAboveAnother", {Left, QRect(0, 1080, 1920, 1080)}, 0,
                  QRect(0, 0, 1920, 2134), {iceWmTaskbar(QRect(0, 1054, 1920, 26))})),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenStandIn, WhileWaitingForALevelTheStandingWindowsFollowTheScreenAtTheNextPass) {
    harness.level.reset();
    harness.startUp();
    ASSERT_TRUE(runUntilState(game::states::Select));
    const QRegion figureShape = forms::Load<game::frmMain>().mask();
    const QRect balloonBefore = geometryOf(forms::Load<game::frmTalk>());

    // A panel 40 pixels high appears at the bottom; then the primary screen becomes another one.
    const Area changes[] = {Area{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 688)},
                            Area{QRect(1920, 200, 1024, 768), QRect(1920, 200, 1024, 740)}};
    for (const Area& changed : changes) {
        area = changed;
        game::RunOnePass();
        const Places places(changed);
        EXPECT_EQ(geometryOf(forms::Load<game::frmMain>()), places.figure());
        EXPECT_EQ(geometryOf(forms::Load<game::frmMaki>()), places.panel());
        expectBalloonOnFigure(places.figure());
        // Nothing else: the same state, the same shapes and sizes, no digit.
        EXPECT_EQ(game::GameState, game::states::Select);
        EXPECT_EQ(forms::Load<game::frmMain>().mask(), figureShape);
        EXPECT_EQ(geometryOf(forms::Load<game::frmTalk>()).size(), balloonBefore.size());
        EXPECT_TRUE(forms::Load<game::frmTalk>().isVisible());
        EXPECT_TRUE(forms::Load<game::frmMaki>().Command1->isVisible());
        EXPECT_FALSE(forms::Load<game::frmCount>().isVisible());
    }
}

TEST_F(ScreenStandIn, DuringAGameTheLineUpAndDigitMoveFromTheNextQuestion) {
    const Area before = *area;
    // The primary screen becomes the one on the right, with a taller taskbar.
    const Area after{QRect(1920, 0, 1366, 768), QRect(1920, 0, 1366, 700)};
    const Places oldPlaces(before);
    const Places newPlaces(after);
    // The screen on the left stays a monitor.
    forms::Screen::SetMonitorSource([&] {
        return std::vector<QRect>{before.geometry, after.geometry};
    });

    struct Seen {
        int question;
        QString state;
        QRect stage, digit, panel;
    };
    std::vector<Seen> seen;
    bool changed = false;
    harness.onEvents = [&] {
        if (!changed && game::GameState == game::states::Game && game::Countdown == 3) {
            area = after;
            changed = true;
        }
        if (!changed || !forms::IsLoaded<game::frmCount>())
            return;
        seen.push_back({game::QuestionNo, game::GameState, geometryOf(forms::Load<game::frmMain>()),
                        geometryOf(forms::Load<game::frmCount>()),
                        geometryOf(forms::Load<game::frmMaki>())});
    };
    harness.level = 1;
    harness.startUp();
    ASSERT_TRUE(harness.runUntil([] { return game::QuestionNo == 1 && game::Countdown == 2; }));
    ASSERT_TRUE(changed);

    bool panelMoved = false;
    for (const Seen& s : seen) {
        SCOPED_TRACE(testing::Message()
                     << "question " << s.question << " in " << s.state.toStdString());
        if (s.question == 0 && s.state == game::states::Game) {
            EXPECT_EQ(s.stage, oldPlaces.stage());
            EXPECT_EQ(s.digit, oldPlaces.digit());
        } else if (s.question == 1 && s.state == game::states::Game) {
            EXPECT_EQ(s.stage, newPlaces.stage());
            EXPECT_EQ(s.digit, newPlaces.digit());
        }
        panelMoved = panelMoved || s.panel == newPlaces.panel();
        if (panelMoved) {
            EXPECT_EQ(s.panel, newPlaces.panel());
        }
    }
    // The panel moved at the pass after the change, within the first question's countdown.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().panel, oldPlaces.panel());
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const Seen& s) {
        return s.question == 0 && s.state == game::states::Game && s.panel == newPlaces.panel();
    }));
    EXPECT_EQ(game::LineUpY, newPlaces.lineUpRow().top() * 15);
    EXPECT_EQ(game::RightAnswers, 1);
}

TEST_F(ScreenStandIn, APrimaryScreenThatGoesAwayLeavesTheWindowsUntilANewOneComes) {
    harness.level.reset();
    harness.startUp();
    ASSERT_TRUE(runUntilState(game::states::Select));
    const QRect figureBefore = geometryOf(forms::Load<game::frmMain>());

    area.reset();
    for (int pass = 0; pass < 3; ++pass)
        game::RunOnePass();
    EXPECT_EQ(geometryOf(forms::Load<game::frmMain>()), figureBefore);
    EXPECT_EQ(rgn::GetTaskbarTop(), 728 * 15);

    area = Area{QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 984)};
    game::RunOnePass();
    const Places places(*area);
    EXPECT_EQ(geometryOf(forms::Load<game::frmMain>()), places.figure());
    EXPECT_EQ(geometryOf(forms::Load<game::frmMaki>()), places.panel());

    // A whole game on the new screen.
    harness.level = 2;
    harness.playGames();
    EXPECT_EQ(game::RightAnswers, 10);
    EXPECT_EQ(geometryOf(forms::Load<game::frmMain>()), places.figure());
}

// What a row of smoke shows over the line-up's place, frame by frame: its shown pixels that lie
// on the row of slots where the line-up stood, and all its shown pixels.
struct SmokeSeen {
    int overLineUp;
    int shown;
    bool operator==(const SmokeSeen&) const = default;
};
void PrintTo(const SmokeSeen& seen, std::ostream* out) {
    *out << seen.overLineUp << " of " << seen.shown << " pixels over the line-up";
}

int pixelCount(const QRegion& region) {
    int count = 0;
    for (const QRect& rect : region)
        count += rect.width() * rect.height();
    return count;
}

// Plays the first question and the start of the second. At the `changeAt`-th processing of
// events from the first line-up on (none: never), the desktop becomes `changed`.
struct QuestionRun {
    std::vector<SmokeSeen> firstQuestionSmoke;
    // What the line-up and the smoke show on the desktop at each step of the first question.
    struct Shown {
        int step;
        QRegion lineUp, smoke;
    };
    std::vector<Shown> shown;
    std::vector<QRect> firstQuestionDigit; // where it stood at each processing of events
    int steps = 0;
    QRect secondStage, secondDigit;
    std::int32_t secondLineUpY = 0;
};
// The monitors are the screen before the change and, after it, `monitorsAfter`.
QuestionRun playFirstQuestion(const Area& before, std::optional<int> changeAt, const Area& changed,
                              const std::vector<QRect>& monitorsAfter) {
    std::optional<Area> area = before;
    std::vector<QRect> monitors{before.geometry};
    forms::Screen::SetAreaSource([&] { return area; });
    forms::Screen::SetMonitorSource([&] { return monitors; });
    QuestionRun run;
    {
        GameHarness harness;
        const Places places(before);
        harness.onEvents = [&] {
            if (game::QuestionNo != 0)
                return;
            const bool questionBegun =
                game::GameState == game::states::Init || game::GameState == game::states::Game ||
                game::GameState == game::states::Kaitou || game::GameState == game::states::Check;
            if (questionBegun && changeAt && run.steps == *changeAt) {
                area = changed;
                monitors = monitorsAfter;
            }
            run.steps += questionBegun ? 1 : 0;
            if (questionBegun) {
                const auto onDesktop = [](const forms::Form& form) {
                    return form.isVisible()
                               ? form.mask().translated(form.geometry().topLeft()) & form.geometry()
                               : QRegion();
                };
                run.shown.push_back({run.steps - 1, onDesktop(forms::Load<game::frmMain>()),
                                     forms::IsLoaded<game::frmKemu>()
                                         ? onDesktop(forms::Load<game::frmKemu>())
                                         : QRegion()});
            }
            if (questionBegun && forms::IsLoaded<game::frmCount>() &&
                forms::Load<game::frmCount>().isVisible())
                run.firstQuestionDigit.push_back(geometryOf(forms::Load<game::frmCount>()));
            if (!forms::IsLoaded<game::frmKemu>() || !forms::Load<game::frmKemu>().isVisible() ||
                !questionBegun)
                return;
            const game::frmKemu& smoke = forms::Load<game::frmKemu>();
            const QRegion shown =
                smoke.mask().translated(smoke.geometry().topLeft()) & smoke.geometry();
            const QRect row = places.lineUpRow().translated(places.screen.topLeft());
            run.firstQuestionSmoke.push_back({pixelCount(shown & row), pixelCount(shown)});
        };
        harness.level = 0;
        harness.startUp();
        EXPECT_TRUE(harness.runUntil([] { return game::QuestionNo == 1 && game::Countdown == 4; }));
        run.secondStage = geometryOf(forms::Load<game::frmMain>());
        run.secondDigit = geometryOf(forms::Load<game::frmCount>());
        run.secondLineUpY = game::LineUpY;
    }
    forms::Screen::SetAreaSource({});
    forms::Screen::SetMonitorSource({});
    return run;
}

// A panel that appears, or a primary screen that changes, at any moment of a question: its digit
// stays above its line-up and both of its rows of smoke still cover the line-up whole (the smoke
// used to be cut off by a stage made for the shrunk work area, or to play on the other screen),
// and the next question moves.
TEST(ChangeDuringAQuestion, EveryRowOfSmokeCoversTheLineUpAndTheNextQuestionMoves) {
    const Area before{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)};
    const Area changes[] = {Area{before.geometry, QRect(0, 0, 1366, 628)},
                            Area{QRect(1366, -200, 1920, 1080), QRect(1366, -200, 1920, 1000)}};
    const QuestionRun unchanged = playFirstQuestion(before, std::nullopt, before, {});
    // Two rows of six frames each (the first frame is shown twice), each seen at every processing
    // of events while it is up.
    ASSERT_GE(unchanged.firstQuestionSmoke.size(), 12u);
    ASSERT_FALSE(unchanged.firstQuestionDigit.empty());
    for (const SmokeSeen& frame : unchanged.firstQuestionSmoke) {
        EXPECT_GT(frame.shown, 0);
        EXPECT_EQ(frame.overLineUp, frame.shown);
    }

    for (const Area& changed : changes) {
        const Places now(changed);
        for (int changeAt = 0; changeAt < unchanged.steps; ++changeAt) {
            SCOPED_TRACE(testing::Message()
                         << "changed at step " << changeAt << " of " << unchanged.steps << " to "
                         << testing::PrintToString(changed.workArea));
            // The screen the question began on is still a monitor.
            const QuestionRun run =
                playFirstQuestion(before, changeAt, changed, {before.geometry, changed.geometry});
            EXPECT_EQ(run.firstQuestionSmoke, unchanged.firstQuestionSmoke);
            EXPECT_EQ(run.firstQuestionDigit, unchanged.firstQuestionDigit);
            EXPECT_EQ(run.secondStage, now.stage());
            EXPECT_EQ(run.secondDigit, now.digit());
            EXPECT_EQ(run.secondLineUpY, now.lineUpRow().top() * 15);
            if (HasFailure())
                return;
        }
    }
}

// A frame buffer made smaller at any moment of a question: from the next step of the line-up or
// frame of smoke on, the line-up and the smoke stand on the line-up's row on the smaller screen,
// while the line-up is being built, through the countdown, both rows of smoke and the line-up
// shown again after the answer.
TEST(ChangeDuringAQuestion, AScreenLostAtAnyMomentTakesTheQuestionAlong) {
    const Area before{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)};
    const Area smaller{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 742)};
    const Places now(smaller);
    const QRect newRow = now.lineUpRow().translated(now.screen.topLeft());
    const QuestionRun unchanged = playFirstQuestion(before, std::nullopt, before, {});
    for (int changeAt = 0; changeAt < unchanged.steps; ++changeAt) {
        SCOPED_TRACE(testing::Message()
                     << "changed at step " << changeAt << " of " << unchanged.steps);
        const QuestionRun run = playFirstQuestion(before, changeAt, smaller, {smaller.geometry});
        int checked = 0;
        for (const QuestionRun::Shown& shown : run.shown) {
            // A frame of smoke or a step of the line-up built before the change stays up until
            // the next one is shown, at most four processings of events later (100 or 200 ms).
            if (shown.step <= changeAt + 4)
                continue;
            ++checked;
            EXPECT_EQ(shown.lineUp & newRow, shown.lineUp) << "step " << shown.step;
            EXPECT_EQ(shown.smoke & newRow, shown.smoke) << "step " << shown.step;
        }
        EXPECT_EQ(run.secondStage, now.stage());
        EXPECT_EQ(run.secondDigit, now.digit());
        if (HasFailure() || checked == 0)
            return;
    }
}

// A screen lost during a question: the monitor's frame buffer or resolution made smaller, or the
// primary monitor unplugged, one second into the countdown. The question used to keep the old
// screen's places to its end, with the line-up, the digit and a row of smoke off the screen for
// up to 6 s. Its windows now move to the present primary screen at the next second of the
// countdown, and both rows of smoke play there. A screen that is still on a monitor keeps the
// question (a larger resolution, another monitor made the primary one).
struct LostScreenCase {
    const char* name;
    Area before;
    std::vector<QRect> monitorsBefore;
    Area after;
    std::vector<QRect> monitorsAfter;
    bool questionMoves;
};
void PrintTo(const LostScreenCase& row, std::ostream* out) {
    *out << row.name;
}

class ScreenLostDuringAQuestion : public testing::TestWithParam<LostScreenCase> {};

TEST_P(ScreenLostDuringAQuestion, TheQuestionsWindowsStandOnAScreenThatIsThere) {
    const LostScreenCase& row = GetParam();
    std::optional<Area> area = row.before;
    std::vector<QRect> monitors = row.monitorsBefore;
    forms::Screen::SetAreaSource([&] { return area; });
    forms::Screen::SetMonitorSource([&] { return monitors; });
    const Places places(row.questionMoves ? row.after : row.before);
    const Places present(row.after);
    const QRect row0 = places.lineUpRow().translated(places.screen.topLeft());

    struct Seen {
        int countdown;
        QRect stage, stageShape, digit, panel;
    };
    std::vector<Seen> countdown;
    std::vector<QRegion> smoke;
    bool changed = false;
    {
        GameHarness harness;
        harness.onEvents = [&] {
            if (game::QuestionNo != 0)
                return;
            if (!changed && game::GameState == game::states::Game && game::Countdown == 4) {
                area = row.after;
                monitors = row.monitorsAfter;
                changed = true;
                return;
            }
            if (!changed)
                return;
            const game::frmMain& stage = forms::Load<game::frmMain>();
            if (game::GameState == game::states::Game && game::Countdown < 4 &&
                forms::IsLoaded<game::frmCount>())
                countdown.push_back({game::Countdown, stage.geometry(),
                                     stage.mask().boundingRect().translated(stage.pos()),
                                     geometryOf(forms::Load<game::frmCount>()),
                                     geometryOf(forms::Load<game::frmMaki>())});
            if (forms::IsLoaded<game::frmKemu>() && forms::Load<game::frmKemu>().isVisible()) {
                const game::frmKemu& kemu = forms::Load<game::frmKemu>();
                smoke.push_back(kemu.mask().translated(kemu.geometry().topLeft()) &
                                kemu.geometry());
            }
        };
        harness.level = 0;
        harness.startUp();
        ASSERT_TRUE(harness.runUntil([] { return game::QuestionNo == 1 && game::Countdown == 4; }));
        ASSERT_TRUE(changed);
        // The next question stands on the present screen either way.
        EXPECT_EQ(geometryOf(forms::Load<game::frmMain>()), present.stage());
        EXPECT_EQ(geometryOf(forms::Load<game::frmCount>()), present.digit());
    }
    forms::Screen::SetAreaSource({});
    forms::Screen::SetMonitorSource({});

    ASSERT_FALSE(countdown.empty());
    for (const Seen& seen : countdown) {
        SCOPED_TRACE(testing::Message() << "countdown " << seen.countdown);
        EXPECT_EQ(seen.stage, places.stage());
        EXPECT_TRUE(row0.contains(seen.stageShape)) << testing::PrintToString(seen.stageShape);
        // The digit and the panel are moved at the same pass as the line-up; the window system
        // takes their new places at the next processing of events.
        if (seen.countdown < 3) {
            EXPECT_EQ(seen.digit, places.digit());
            EXPECT_EQ(seen.panel, present.panel());
        }
    }
    // Both rows of smoke, at the end of the countdown and after the answer.
    ASSERT_GE(smoke.size(), 12u);
    for (const QRegion& shown : smoke) {
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown & row0, shown) << "smoke beside the line-up's row";
    }
}

const QRect Hd(0, 0, 1920, 1080);
const QRect SideMonitor(1920, 0, 1280, 1024);

INSTANTIATE_TEST_SUITE_P(
    Changes, ScreenLostDuringAQuestion,
    testing::Values(LostScreenCase{"FrameBufferMadeSmaller",
                                   {QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)},
                                   {QRect(0, 0, 1366, 768)},
                                   {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 742)},
                                   {QRect(0, 0, 1024, 768)},
                                   true},
                    LostScreenCase{"FrameBufferMadeLower",
                                   {QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)},
                                   {QRect(0, 0, 1366, 768)},
                                   {QRect(0, 0, 1366, 600), QRect(0, 0, 1366, 574)},
                                   {QRect(0, 0, 1366, 600)},
                                   true},
                    LostScreenCase{"ResolutionLowered",
                                   {Hd, QRect(0, 0, 1920, 1050)},
                                   {Hd},
                                   {QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 690)},
                                   {QRect(0, 0, 1280, 720)},
                                   true},
                    LostScreenCase{"PrimaryMonitorUnplugged",
                                   {SideMonitor, QRect(1920, 0, 1280, 994)},
                                   {Hd, SideMonitor},
                                   {Hd, QRect(0, 0, 1920, 1050)},
                                   {Hd},
                                   true},
                    LostScreenCase{"ResolutionRaised",
                                   {QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)},
                                   {QRect(0, 0, 1366, 768)},
                                   {Hd, QRect(0, 0, 1920, 1050)},
                                   {Hd},
                                   false},
                    LostScreenCase{"AnotherMonitorMadeThePrimary",
                                   {Hd, QRect(0, 0, 1920, 1050)},
                                   {Hd, SideMonitor},
                                   {SideMonitor, QRect(1920, 0, 1280, 994)},
                                   {Hd, SideMonitor},
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
