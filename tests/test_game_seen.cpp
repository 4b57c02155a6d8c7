// What the player sees, window by window, while whole games are played on the virtual clock: the
// picture each window shows (its shape and its pixels against the catalogue's pictures), the
// texts on the scroll and in the balloon, the menu's captions and where it opens, the About box.

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/GameHarness.h"
#include "tests/support/RegionTesting.h"

#include "game/frmCount.h"
#include "game/frmKemu.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/frmMenu.h"
#include "game/frmTalk.h"
#include "game/frm_Version.h"
#include "game/modFunction.h"
#include "game/modFunction_Readings.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Rounding.h"
#include "platform/forms/Form.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

using testing_support::GameHarness;
namespace pictures = rgn::pictures;
namespace states = game::states;

namespace {

// Null stands for a form that is not loaded. IsLoaded is asked first so that merely looking at a
// window between events does not call Load for it; the smoke tests below read the null as the
// moment of unloading.
template <typename F> F* loadedForm() {
    return forms::IsLoaded<F>() ? &forms::Load<F>() : nullptr;
}

// Fifteen twips make a pixel, as at 96 dots per inch (1440 / 15), so 480 twips give 32 pixels.
int pixels(double twips) {
    return win32::TwipsToPixels(twips, 15);
}

// A picture at a place in a window, in the window's pixels.
struct Placed {
    // The catalogue number, used to fetch both the outline and the pixels.
    int picture;
    // The picture's top left corner in the window; subtracting it turns a window pixel back into
    // one of the picture's.
    QPoint at;
};

// The window is cut to exactly the pictures' outlines, and inside each outline every pixel is
// the picture's own.
testing::AssertionResult Shows(forms::Canvas& window, const std::vector<Placed>& placed) {
    QRegion outline;
    for (const Placed& p : placed)
        outline |= region_testing::PictureOutline(p.picture, p.at);
    // The regions are compared whole, so a window that shows too much fails as surely as one that
    // shows too little. It also guarantees that the pixels read below lie inside the window's
    // shape.
    if (window.mask() != outline)
        return testing::AssertionFailure() << "the shape is not the pictures' outlines";
    const QImage& image = testing_support::Painted(window);
    for (const Placed& p : placed) {
        const QImage picture = region_testing::PictureImage(p.picture);
        // Iterating over a region gives its rectangles, and QRect's right and bottom are the last
        // column and row inside it, hence the <= in the loops. The mask drops alpha, so colour
        // alone is compared.
        for (const QRect& r : region_testing::PictureOutline(p.picture, p.at))
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if ((image.pixel(x, y) & RGB_MASK) !=
                        (picture.pixel(x - p.at.x(), y - p.at.y()) & RGB_MASK))
                        return testing::AssertionFailure()
                               << "picture " << p.picture << " differs at " << x << ", " << y;
    }
    return testing::AssertionSuccess();
}

// The one picture of first..last that the window shows alone, or -1.
int PictureShown(forms::Canvas& window, int first, int last) {
    // Here -1 means no match yet and -2 more than one. If 11 and then 12 match, shown goes from 11
    // to -2 and stays there for further matches, since it is no longer -1. Both negative values
    // come back as -1, so an ambiguous window is never taken for a known picture.
    int shown = -1;
    for (int picture = first; picture <= last; ++picture)
        if (Shows(window, {{picture, QPoint(0, 0)}}))
            shown = shown == -1 ? picture : -2;
    return shown < 0 ? -1 : shown;
}

// The same picture on each of the ten slots of the line-up, placed as the game places them on a
// stage window.
std::vector<Placed> OnTheSlots(const std::function<int(int slot)>& pictureOfSlot) {
    // The callback is asked slot by slot, so a caller can repeat one picture (the smoke) or vary
    // it (the figures). The x position is summed in twips and converted once, which keeps rounding
    // from building up along the row.
    std::vector<Placed> placed;
    for (int slot = 0; slot < game::LineUpLength; ++slot)
        placed.push_back(
            {pictureOfSlot(slot),
             QPoint(pixels(game::LineUpX + slot * game::SlotWidth), pixels(game::LineUpY))});
    return placed;
}

// The smoke frame (0 the largest) shown on all ten slots, or -1.
int RowSmokeFrame(game::frmKemu& smoke) {
    // The lambda ignores its slot because one frame must stand on the whole row. A single slot out
    // of step makes Shows fail for that frame, and the resulting -1 later spoils the comparison of
    // times and frames.
    for (int frame = 0; frame < pictures::SmokeFrames; ++frame)
        if (Shows(smoke, OnTheSlots([&](int) { return pictures::SmokeFrame(frame); })))
            return frame;
    return -1;
}

int TaskbarTopPixels() {
    // The available geometry leaves out the taskbar. Top plus height is the first row below the
    // work area; QRect::bottom() would be one less: for top 0 and height 570 it gives 569, not
    // 570.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    return work.top() + work.height();
}

// One smoke effect as the player saw it: the frame shown at each time, the last one of its time.
struct SmokeSeen {
    // Keyed by the virtual clock's time. Assigning through the key overwrites, so of several
    // sightings at one time the last remains.
    std::map<std::uint64_t, int> frameAt;
    // Empty while the effect is still running, which is also how the observers tell whether the
    // next sighting belongs to it or starts a new one.
    std::optional<std::uint64_t> goneAt;
};

// Each effect of a list shows frames 0 to 4, 100 ms apart, and is gone (unloaded) 100 ms after
// the last one.
void ExpectFiveFramesThenGone(const std::vector<SmokeSeen>& effects) {
    for (const SmokeSeen& effect : effects) {
        // The ASSERT guards begin() on an empty map. A failed ASSERT leaves this helper but not
        // the calling test, so the effects after it go unchecked.
        ASSERT_FALSE(effect.frameAt.empty());
        const std::uint64_t start = effect.frameAt.begin()->first;
        std::map<std::uint64_t, int> expected;
        // With a start at 1000 the map is 1000:0, 1100:1, 1200:2, 1300:3, 1400:4, and the effect
        // must be gone at 1500. Comparing whole maps also rejects a sighting at any other time,
        // such as 1050.
        for (int frame = 0; frame < pictures::SmokeFrames; ++frame)
            expected[start + 100 * frame] = frame;
        EXPECT_EQ(effect.frameAt, expected);
        ASSERT_TRUE(effect.goneAt.has_value());
        EXPECT_EQ(*effect.goneAt, start + 500);
    }
}

TEST(Smoke, ThePuffShrinksCentredOnTheTaskbarWhereTheFigureStoodThenIsUnloaded) {
    GameHarness harness;
    std::vector<SmokeSeen> puffs;
    std::vector<QRect> places;
    // The observer is set before startUp so that events of the starting program are seen too. It
    // records and leaves the judging to the end of the test.
    harness.onEvents = [&] {
        // The same form also draws the row of puffs in Game and Check, so sightings outside Mstart
        // are left out.
        if (game::GameState != states::Mstart)
            return;
        game::frmKemu* smoke = loadedForm<game::frmKemu>();
        if (smoke != nullptr && smoke->isVisible()) {
            // A new entry begins with the first sighting, or when the previous puff has already
            // gone; otherwise the sighting extends the current one.
            if (puffs.empty() || puffs.back().goneAt)
                puffs.emplace_back();
            const int picture =
                PictureShown(*smoke, pictures::SmokeFrame(0), pictures::SmokeFrame(4));
            // An unrecognised picture is kept as -1 instead of being skipped, so that it shows up
            // in the final comparison. Subtracting the first frame's number relies on the frames
            // being numbered in sequence.
            puffs.back().frameAt[harness.clock().now()] =
                picture < 0 ? -1 : picture - pictures::SmokeFrame(0);
            places.push_back(smoke->geometry());
        } else if (!puffs.empty() && !puffs.back().goneAt && smoke == nullptr) {
            // A form that is hidden but still loaded reaches neither branch: gone means unloaded
            // here.
            puffs.back().goneAt = harness.clock().now();
        }
    };
    harness.startUp();
    harness.runUntil([] { return game::GameState == states::Init; });

    ASSERT_EQ(puffs.size(), 1u);
    ExpectFiveFramesThenGone(puffs);
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // On a screen 800 pixels wide the left edge is (800 - 32) / 2 = 384, and the window's bottom
    // edge rests on the taskbar's top. The rectangle is the same for all sightings, so the
    // shrinking has to happen inside a window of constant size.
    for (const QRect& place : places)
        EXPECT_EQ(place, QRect((screenWidth - 32) / 2, TaskbarTopPixels() - 38, 32, 38));
    EXPECT_FALSE(forms::IsLoaded<game::frmKemu>());
}

TEST(Smoke, TheRowOfPuffsCoversTheTenSlotsWhenTheLineUpGoesThenIsUnloaded) {
    GameHarness harness;
    std::map<QString, std::vector<SmokeSeen>> rows; // by the state they were seen in
    std::map<QString, int> smokeLoadedIn;
    // The state the current row was last seen in, or empty when no row is being followed.
    QString rowState;
    harness.onEvents = [&] {
        game::frmKemu* smoke = loadedForm<game::frmKemu>();
        // Counted in whatever state, visible or not, before the filter below. The last loop of the
        // test needs this to show that the form was not even loaded in the quiet states.
        if (smoke != nullptr)
            ++smokeLoadedIn[game::GameState];
        const bool inRow = game::GameState == states::Game || game::GameState == states::Check;
        if (inRow && smoke != nullptr && smoke->isVisible()) {
            std::vector<SmokeSeen>& effects = rows[game::GameState];
            // A change of state also starts a new effect, so one that spans Game and Check would
            // be split and fail the timing check.
            if (effects.empty() || effects.back().goneAt || rowState != game::GameState)
                effects.emplace_back();
            rowState = game::GameState;
            effects.back().frameAt[harness.clock().now()] = RowSmokeFrame(*smoke);
        } else if (!rowState.isEmpty() && smoke == nullptr) {
            // The end is filed under rowState, not under the present state, because the game may
            // have moved on by the time the unloading is noticed. Clearing rowState keeps later
            // events without smoke from being taken for another end.
            if (!rows[rowState].back().goneAt)
                rows[rowState].back().goneAt = harness.clock().now();
            rowState.clear();
        }
    };
    harness.startUp();
    harness.playGames();

    // Once as the countdown ends and once after the answer is judged, for every question.
    ASSERT_EQ(rows[states::Game].size(), std::size_t(game::QuestionsPerGame));
    ASSERT_EQ(rows[states::Check].size(), std::size_t(game::QuestionsPerGame));
    ExpectFiveFramesThenGone(rows[states::Game]);
    ExpectFiveFramesThenGone(rows[states::Check]);
    // Indexing the map yields 0 for a state in which no smoke was ever counted.
    for (const QString& state : {states::Select, states::Init, states::Kaitou, states::Over})
        EXPECT_EQ(smokeLoadedIn[state], 0) << state.toStdString();
}

class Scroll : public testing::TestWithParam<int> {};

// The scroll's picture through a game of each level, and the texts on it.
TEST_P(Scroll, ShowsTheLevelsPictureAndItsTextsThroughAGame) {
    const int level = GetParam();
    GameHarness harness;
    harness.level = level;
    // Select comes both before and after the game. This flag, set at the first sighting in Mstart,
    // decides which of the two sets a sighting in Select goes to.
    bool gameStarted = false;
    std::map<QString, std::set<int>> picturesIn; // in the states of the game
    std::set<int> picturesInSelectBefore;
    std::set<int> picturesInSelectAfter;
    // The scroll may change during Mstart, so just the last picture seen there is held to the
    // level's.
    int lastInMstart = -1;
    std::map<QString, std::vector<QString>> labelsIn;
    harness.onEvents = [&] {
        game::frmMaki* panel = loadedForm<game::frmMaki>();
        if (panel == nullptr || !panel->isVisible())
            return;
        const QString state = game::GameState;
        const int picture = PictureShown(*panel, pictures::Scroll(0), pictures::Scroll(2));
        if (state == states::Select)
            (gameStarted ? picturesInSelectAfter : picturesInSelectBefore).insert(picture);
        else
            picturesIn[state].insert(picture);
        if (state == states::Mstart) {
            gameStarted = true;
            lastInMstart = picture;
        }
        if (panel->Label1->isVisible()) {
            // A text is added when it differs from the one before, which turns many sightings into
            // the sequence of texts the player read. A text that came back after another would be
            // listed again.
            std::vector<QString>& labels = labelsIn[state];
            if (labels.empty() || labels.back() != panel->Label1->text())
                labels.push_back(panel->Label1->text());
        }
    };
    harness.startUp();
    harness.playGames();
    game::RunOnePass(); // a wake in "select" after the game

    // The catalogue's numbers, written out: the scroll of each level, the first at the start.
    const int levelsScroll = std::array{11, 12, 13}[level];
    EXPECT_EQ(picturesInSelectBefore, std::set<int>{11});
    EXPECT_EQ(picturesInSelectAfter, std::set<int>{11}) << "back to the first scroll";
    EXPECT_EQ(picturesIn[states::Minit], std::set<int>{11});
    EXPECT_EQ(lastInMstart, levelsScroll);
    for (const QString& state :
         {states::Init, states::Game, states::Kaitou, states::Check, states::Over})
        EXPECT_EQ(picturesIn[state], std::set<int>{levelsScroll}) << state.toStdString();

    // One entry means the label kept a single text throughout the state.
    EXPECT_EQ(labelsIn[states::Mstart], std::vector<QString>{QStringLiteral(" ・・・")});
    std::vector<QString> numbers;
    for (int question = 1; question <= game::QuestionsPerGame; ++question)
        numbers.push_back(QStringLiteral(" 第 %1 問").arg(question));
    // The whole list is compared, so a number that is skipped, repeated out of turn or out of
    // order fails.
    EXPECT_EQ(labelsIn[states::Init], numbers);
    EXPECT_EQ(labelsIn[states::Kaitou],
              std::vector<QString>{QStringLiteral(" 回答　　　　　　　人")});
}

INSTANTIATE_TEST_SUITE_P(Levels, Scroll, testing::Values(0, 1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(Countdown, TheDigitShowsTheCountdownAtEachStep) {
    GameHarness harness;
    std::map<int, int> seen; // countdown -> sightings
    int wrong = 0;
    harness.onEvents = [&] {
        game::frmCount* digit = loadedForm<game::frmCount>();
        if (game::GameState != states::Game || digit == nullptr || !digit->isVisible())
            return;
        ++seen[game::Countdown];
        // The search covers all digits from 0 to the start value, so a picture of another digit is
        // named in the failure message and not just reported as a mismatch.
        const int picture = PictureShown(*digit, pictures::CountdownDigit(0),
                                         pictures::CountdownDigit(game::CountdownStart));
        if (picture != pictures::CountdownDigit(game::Countdown)) {
            ++wrong;
            ADD_FAILURE() << "countdown " << game::Countdown << " shows picture " << picture;
        }
    };
    harness.startUp();
    harness.playGames();
    EXPECT_EQ(wrong, 0);
    // Without this, a digit that was never visible would pass with no wrong sightings. The bound
    // is a minimum because several events can fall on one step of the countdown.
    for (int value = 0; value <= game::CountdownStart; ++value)
        EXPECT_GE(seen[value], game::QuestionsPerGame) << value;
}

QString AccessibleName(QObject* object) {
    // Qt gives null for an object it has no accessible interface for. The empty string then fails
    // against the expected reading instead of crashing the test.
    QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(object);
    return readable != nullptr ? readable->text(QAccessible::Name) : QString();
}

// One sighting, kept as a snapshot because the expected shapes are worked out after the game has
// been played.
struct BalloonSeen {
    QString state;
    QImage image;
    QRegion shape;
    QString readText;
};

struct VerdictCase {
    // Questions numbered below this get the right answer, the rest a wrong one: 10 answers
    // questions 0 to 9 rightly, 0 none.
    int rightAnswers;
    const char* verdict;
};
// GoogleTest finds this by the argument's type and uses it in its messages in place of the
// struct's raw bytes.
void PrintTo(const VerdictCase& row, std::ostream* out) {
    *out << row.rightAnswers << " right";
}

class Balloon : public testing::TestWithParam<VerdictCase> {};

// The balloon's printed text: its image and shape are those of a balloon the engine makes for
// the expected text, and a screen reader reads the same text.
TEST_P(Balloon, PrintsTheRequestInSelectAndTheVerdictInOver) {
    const VerdictCase& row = GetParam();
    GameHarness harness;
    // No question has the answer 0.
    harness.answer = [&](int question) {
        // The highest answer has to be the right one for the full score to come out, and the
        // verdict expected in Over depends on it.
        return question < row.rightAnswers ? game::AnswerCount : 0;
    };
    std::vector<BalloonSeen> seen;
    harness.onEvents = [&] {
        game::frmTalk* balloon = loadedForm<game::frmTalk>();
        if (balloon == nullptr || !balloon->isVisible())
            return;
        // The copy gives the snapshot its own pixels, so painting the balloon again later cannot
        // alter it.
        seen.push_back({game::GameState, testing_support::Painted(*balloon).copy(), balloon->mask(),
                        AccessibleName(balloon)});
    };
    harness.startUp();
    harness.playGames();
    game::RunOnePass(); // a wake in "select" after the game

    const QString request = QStringLiteral("レベルを選ぶでござる。");
    const QString verdict = QString::fromUtf8(row.verdict);
    // The balloon itself measures the texts, so the expected width comes from the font it prints
    // with.
    game::frmTalk& balloon = forms::Load<game::frmTalk>();
    // The balloon's tail points left: the left end with the tail, the body as wide as the text
    // in whole pixels, the right end after it.
    const auto bodyFor = [&](const QString& text) {
        // The width is in twips and is cut down to whole pixels: 1999.5 becomes 1999, and 1999 /
        // 15 is 133. The body then covers columns 8 to 140 and rows 1 to 15, and the right end
        // starts at column 141.
        return QRect(8, 1, int(balloon.TextWidth(text)) / 15, 15);
    };
    const auto shapeFor = [&](const QString& text) {
        const QRect body = bodyFor(text);
        return region_testing::BalloonPiece(10000) |
               region_testing::BalloonPiece(10001, {body.right() + 1, 0}) | QRegion(body);
    };
    // If both texts gave the same shape, the shape check could not tell a balloon with the request
    // from one with the verdict.
    ASSERT_NE(shapeFor(request), shapeFor(verdict));

    std::map<QString, int> count;
    for (const BalloonSeen& s : seen) {
        ++count[s.state];
        const bool inOver = s.state == states::Over;
        // The balloon may be visible in these three states and no others. Minit still carries the
        // request, so it shares the expected text with Select.
        ASSERT_TRUE(inOver || s.state == states::Select || s.state == states::Minit)
            << s.state.toStdString();
        const QString text = inOver ? verdict : request;
        const QRegion shape = shapeFor(text);
        EXPECT_EQ(s.shape, shape) << s.state.toStdString();
        // White inside the shape, with the frame's outline drawn in at the ends, a black line
        // along the body's first and last rows and the text between them.
        const QRect body = bodyFor(text);
        // These outline pieces sit at the same offsets as the two ends of the shape, so the right
        // one moves with the width of the text.
        const QRegion frame = region_testing::BalloonPiece(10004) |
                              region_testing::BalloonPiece(10005, {body.right() + 1, 0});
        int textPixels = 0;
        for (const QRect& r : shape)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    // The order of the tests matters: the frame is judged first, then the body's
                    // rows 1 and 15, then rows 2 to 14, where any colour is allowed because the
                    // text is there. What remains, the inside of the two ends, must be white.
                    const QRgb pixel = s.image.pixel(x, y) & RGB_MASK;
                    if (frame.contains(QPoint(x, y)))
                        ASSERT_EQ(pixel, 0u) << "frame at " << x << ", " << y;
                    else if (body.contains(x, y) && (y == 1 || y == 15))
                        ASSERT_EQ(pixel, 0u) << "line at " << x << ", " << y;
                    else if (body.adjusted(0, 1, 0, -1).contains(x, y))
                        textPixels += pixel != 0xFFFFFFu ? 1 : 0;
                    else
                        ASSERT_EQ(pixel, 0xFFFFFFu) << "at " << x << ", " << y;
                }
        // This shows that something was printed, not which words; the reading on the next line
        // checks the words.
        EXPECT_GT(textPixels, 20) << s.state.toStdString();
        EXPECT_EQ(s.readText, game::ReadingOf(inOver ? verdict : request));
    }
    EXPECT_GE(count[states::Select], 2) << "before and after the game";
    EXPECT_GE(count[states::Over], 1);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, Balloon,
                         testing::Values(VerdictCase{10, "おめでとう｡免許皆伝でござる｡"},
                                         VerdictCase{0, "もう少し頑張るでござる｡"}),
                         [](const auto& info) {
                             return std::to_string(info.param.rightAnswers) + "Right";
                         });

// The line-up is remembered during Game and compared in Check, so the figures shown again are
// tested against what the player counted and not against the game's own array at that later time.
TEST(LineUp, TheSameTenFiguresStandForTheTwoSecondsOfCheck) {
    GameHarness harness;
    std::vector<std::uint64_t> shownAt;  // when the line-up stood again
    std::vector<std::uint64_t> hiddenAt; // when it went
    std::array<std::int32_t, game::LineUpLength> counted{};
    bool standing = false;
    harness.onEvents = [&] {
        game::frmMain& figure = forms::Load<game::frmMain>();
        // The figures the player counted while the countdown ran.
        if (game::GameState == states::Game && figure.isVisible())
            counted = game::LineUp;
        if (game::GameState != states::Check)
            return;
        if (figure.isVisible()) {
            // Time is noted just at the change from hidden to visible, while the picture is
            // compared at every sighting. The matching change back must be seen while still in
            // Check, or the two lists end up with different lengths.
            if (!standing)
                shownAt.push_back(harness.clock().now());
            standing = true;
            EXPECT_TRUE(Shows(
                figure, OnTheSlots([&](int slot) { return pictures::Figure(counted[slot]); })));
        } else if (standing) {
            standing = false;
            hiddenAt.push_back(harness.clock().now());
        }
    };
    harness.startUp();
    harness.playGames();

    ASSERT_EQ(shownAt.size(), std::size_t(game::QuestionsPerGame));
    // Equal lengths are needed before the lists are indexed in pairs below.
    ASSERT_EQ(hiddenAt.size(), shownAt.size());
    for (std::size_t question = 0; question < shownAt.size(); ++question)
        EXPECT_EQ(hiddenAt[question] - shownAt[question], 2000u) << question;
}

TEST(Captions, EarnedCertificatesReadAsTheirLevels) {
    GameHarness harness;
    // The settings are written before startUp, so that they are in place when the program starts.
    harness.writeSettings("[Clear]\r\nLevel1=Clear\r\nLevel2=Clear\r\nLevel3=Clear\r\n");
    harness.startUp();
    game::frmMenu& menu = forms::Load<game::frmMenu>();
    EXPECT_EQ(menu.men[0]->text(), QStringLiteral("下級免許皆伝"));
    EXPECT_EQ(menu.men[1]->text(), QStringLiteral("中級免許皆伝"));
    EXPECT_EQ(menu.men[2]->text(), QStringLiteral("上級免許皆伝"));
}

struct FontCase {
    // Also the key into the test's table of widgets, where at() throws for a label that is not
    // listed.
    const char* label;
    const char* family;
    double points;
    bool bold;
};
void PrintTo(const FontCase& row, std::ostream* out) {
    *out << row.label;
}

class AboutBoxFont : public testing::TestWithParam<FontCase> {};

TEST_P(AboutBoxFont, OfEachLabel) {
    const FontCase& row = GetParam();
    GameHarness harness;
    game::frm_Version& box = forms::Load<game::frm_Version>();
    const std::map<std::string, QWidget*> labels = {
        {"Label3", box.Label3}, {"Label2(1)", box.Label2_1}, {"Command1", box.Command1}};
    const QFont font = labels.at(row.label)->font();
    // The font's own family is merely what was asked for. QFontInfo, further down, names the face
    // Qt really found, so a missing font shows up there as its substitute.
    EXPECT_EQ(font.family(), QString::fromUtf8(row.family));
    EXPECT_EQ(font.pointSizeF(), row.points);
    EXPECT_EQ(font.bold(), row.bold);
    // The face installed for it is the one drawn.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromUtf8(row.family));
    box.Unload();
}

INSTANTIATE_TEST_SUITE_P(Labels, AboutBoxFont,
                         testing::Values(FontCase{"Label3", "IPAPMincho", 9.0, true},
                                         FontCase{"Label2(1)", "Liberation Serif", 9.75, true},
                                         FontCase{"Command1", "IPAPGothic", 9.0, false}),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "Label2(1)" becomes "Label21".
                             std::erase_if(name, [](char c) { return c == '(' || c == ')'; });
                             return name;
                         });

TEST(AboutBox, BearsTheProgramsIconAndShowsIt) {
    GameHarness harness;
    game::frm_Version& box = forms::Load<game::frm_Version>();
    const QIcon icon = box.windowIcon();
    ASSERT_FALSE(icon.isNull());
    // The reference is loaded straight from the resource at 32 by 32, the size the window's icon
    // is also asked for. The label's pixmap is taken as it is, without scaling.
    const QImage programIcon =
        QIcon(QStringLiteral(":/pictures/zivo.ico")).pixmap(32, 32).toImage();
    ASSERT_FALSE(programIcon.isNull());
    EXPECT_TRUE(region_testing::SameImage(icon.pixmap(32, 32).toImage(), programIcon));
    EXPECT_TRUE(region_testing::SameImage(box.Image1->pixmap().toImage(), programIcon));
    box.Unload();
}

struct PointCase {
    const char* name;
    // In the scroll window's own pixels, not the screen's.
    QPoint at;
};
void PrintTo(const PointCase& row, std::ostream* out) {
    *out << row.name;
}

class MenuAtThePointer : public testing::TestWithParam<PointCase> {};

// A right press anywhere on the bare scroll opens the menu with its corner at the pointer.
TEST_P(MenuAtThePointer, OpensWhereTheScrollWasPressed) {
    const QPoint at = GetParam().at;
    GameHarness harness;
    harness.level.reset();
    harness.startUp();
    harness.runUntil([] { return game::GameState == states::Select; });
    game::frmMaki& panel = forms::Load<game::frmMaki>();
    // A point outside the mask is not part of the window, and over a child the press would be
    // meant for that child. Both are ruled out first, so a failure below concerns the menu and not
    // the choice of point.
    ASSERT_TRUE(panel.mask().contains(at));
    ASSERT_EQ(panel.childAt(at), nullptr) << "the point must be on the bare scroll";

    std::optional<QPoint> openedAt;
    // Queued before the press, because a menu that runs its own event loop keeps mousePress from
    // returning until it closes. A callback already waiting can run inside that loop, read the
    // position and close the menu, which lets the test go on.
    QTimer::singleShot(0, qApp, [&] {
        if (QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            openedAt = popup->pos();
            popup->close();
        }
    });
    QTest::mousePress(&panel, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(&panel, Qt::RightButton, Qt::NoModifier, at);
    // Still empty if no menu was the active popup when the callback ran.
    ASSERT_TRUE(openedAt.has_value());
    // The popup is a window of its own, so its position is in screen coordinates and the pressed
    // point has to be mapped to them.
    EXPECT_EQ(*openedAt, panel.mapToGlobal(at));
}

INSTANTIATE_TEST_SUITE_P(Points, MenuAtThePointer,
                         testing::Values(PointCase{"LeftOfTheButtons", QPoint(10, 30)},
                                         PointCase{"RightOfTheButtons", QPoint(145, 20)},
                                         PointCase{"BelowTheButtons", QPoint(60, 45)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
