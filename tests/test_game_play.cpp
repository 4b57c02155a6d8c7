// Whole games played in-process by a scripted player on the virtual clock.

#include "tests/support/GameHarness.h"

#include "game/frmMaki.h"
#include "game/frmMenu.h"
#include "game/modFunction.h"

#include "platform/win32/HandleTable.h"
#include "platform/forms/Form.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

using testing_support::GameHarness;
using testing_support::Sighting;

namespace {

// Searches everything the harness has recorded so far, so a line that was shown briefly and then
// replaced still counts. The match is on the whole label, with its leading and full-width spaces.
bool labelSeen(const GameHarness& harness, const QString& text) {
    const auto& seen = harness.sightings();
    return std::any_of(seen.begin(), seen.end(),
                       [&](const Sighting& s) { return s.label == text; });
}

QString menuCaption(int level) {
    return forms::Load<game::frmMenu>().men[level]->text();
}

// The menu's captions by level, not earned and earned.
QString caption(int level, bool earned) {
    static const QString captions[3][2] = {
        {QStringLiteral("下級免許未修得"), QStringLiteral("下級免許皆伝")},
        {QStringLiteral("中級免許未修得"), QStringLiteral("中級免許皆伝")},
        {QStringLiteral("上級免許未修得"), QStringLiteral("上級免許皆伝")},
    };
    return captions[level][earned ? 1 : 0];
}

// One game of ten questions: the level, which answers are wrong, and what the player is told.
struct GameCase {
    const char* name;
    int level;
    // Bits count from the low end and questions from 0, so 1u << 4 makes the fifth question wrong.
    unsigned wrongQuestions; // bit n: question n is answered wrong
    // Written out by hand in each row and must equal ten less the number of bits set in
    // wrongQuestions.
    int rightAnswers;
    const char* verdict;
    const char* caption; // the level's certificate in the menu afterwards
};
// GoogleTest finds this by argument-dependent lookup. Without it a failing row would be listed as
// the raw bytes of the struct.
void PrintTo(const GameCase& row, std::ostream* out) {
    *out << row.name;
}

class AGame : public testing::TestWithParam<GameCase> {};

TEST_P(AGame, GivesItsRateVerdictAndCertificate) {
    const GameCase& row = GetParam();
    GameHarness harness;
    harness.level = row.level;
    // The right count is read when the player answers, not beforehand, because AnswerCount changes
    // with each question. A wrong answer is given as 0, so the row's tally holds only if no
    // line-up has a right count of 0.
    harness.answer = [&](int question) {
        return (row.wrongQuestions >> question) & 1u ? 0 : game::AnswerCount;
    };
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(harness.gamesStarted(), 1);
    EXPECT_EQ(game::RightAnswers, row.rightAnswers);
    EXPECT_EQ(game::MessageText, QString::fromUtf8(row.verdict));
    // The rate is in tenths and a game has ten questions, so the number of right answers goes in
    // unscaled: 9 right reads 9割.
    EXPECT_TRUE(labelSeen(harness, QStringLiteral(" 正解率： %1割").arg(row.rightAnswers)));
    if (row.rightAnswers > 0) {
        EXPECT_TRUE(labelSeen(harness, QStringLiteral("  正解　")));
    }
    // Only the level just played may change its caption. The other two must still read as not
    // earned, even after a perfect game.
    const char* const unearned[] = {"下級免許未修得", "中級免許未修得", "上級免許未修得"};
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(menuCaption(level),
                  QString::fromUtf8(level == row.level ? row.caption : unearned[level]))
            << "level " << level;
    }
    // Levels count from 0 in the game and from 1 in the file, so a perfect game at level 2 writes
    // Level3=Clear. With nine right or fewer no file may be created at all, not even an empty one.
    if (row.rightAnswers == 10) {
        EXPECT_EQ(harness.readSettings(),
                  "[Clear]\r\nLevel" + QByteArray::number(row.level + 1) + "=Clear\r\n");
    } else {
        EXPECT_FALSE(QFile::exists(harness.settingsPath()));
    }

    // Back at the start: the buttons on the panel, the text line and the list hidden.
    const Sighting& last = harness.sightings().back();
    EXPECT_EQ(game::GameState, game::states::Select);
    EXPECT_TRUE(last.buttonsVisible);
    EXPECT_TRUE(last.label.isEmpty());
    EXPECT_FALSE(last.answerListVisible);
    EXPECT_TRUE(last.figureVisible);
    EXPECT_TRUE(last.balloonVisible);
}

// The first n answers right, the others wrong.
constexpr unsigned FirstRight(int n) {
    // The subtraction sets the n low bits, and the inversion leaves the rest of the ten. For n =
    // 9, 0x1FF is cleared from 0x3FF and 0x200 remains, so only the last question is wrong. For n
    // = 0 all ten bits stay set.
    return 0x3FFu & ~((1u << n) - 1u);
}

// The rows step through every tally from 10 to 0, so both sides of each change of verdict are
// covered: 10 and 9, 9 and 8, 5 and 4. FifthWrong and Right9 share a tally but place the mistake
// differently.
INSTANTIATE_TEST_SUITE_P(
    Games, AGame,
    testing::Values(
        GameCase{"PerfectLevel0", 0, 0, 10, "おめでとう｡免許皆伝でござる｡", "下級免許皆伝"},
        GameCase{"PerfectLevel1", 1, 0, 10, "おめでとう｡免許皆伝でござる｡", "中級免許皆伝"},
        GameCase{"PerfectLevel2", 2, 0, 10, "おめでとう｡免許皆伝でござる｡", "上級免許皆伝"},
        GameCase{"FifthWrong", 0, 1u << 4, 9, "惜しいでござる｡", "下級免許未修得"},
        GameCase{"Right9", 0, FirstRight(9), 9, "惜しいでござる｡", "下級免許未修得"},
        GameCase{"Right8", 0, FirstRight(8), 8, "なかなかでござるな。", "下級免許未修得"},
        GameCase{"Right7", 0, FirstRight(7), 7, "なかなかでござるな。", "下級免許未修得"},
        GameCase{"Right6", 0, FirstRight(6), 6, "なかなかでござるな。", "下級免許未修得"},
        GameCase{"Right5", 0, FirstRight(5), 5, "なかなかでござるな。", "下級免許未修得"},
        GameCase{"Right4", 0, FirstRight(4), 4, "もう少し頑張るでござる｡", "下級免許未修得"},
        GameCase{"Right3", 0, FirstRight(3), 3, "もう少し頑張るでござる｡", "下級免許未修得"},
        GameCase{"Right2", 0, FirstRight(2), 2, "もう少し頑張るでござる｡", "下級免許未修得"},
        GameCase{"Right1", 0, FirstRight(1), 1, "もう少し頑張るでござる｡", "下級免許未修得"},
        GameCase{"Right0", 0, FirstRight(0), 0, "もう少し頑張るでござる｡", "下級免許未修得"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Game, AWrongAnswerShowsTheRightCount) {
    GameHarness harness;
    std::vector<int> rightCounts;
    harness.answer = [&](int) {
        rightCounts.push_back(game::AnswerCount);
        // Misses by one yet stays within the list's entries 0 to 10: a count of 3 is answered with
        // 4, and 10 with 9.
        return game::AnswerCount == 10 ? 9 : game::AnswerCount + 1;
    };
    harness.startUp();
    harness.playGames();

    // Stops here if questions were skipped or asked twice, since the loop below would pass on an
    // empty list.
    ASSERT_EQ(rightCounts.size(), 10u);
    for (const int count : rightCounts)
        EXPECT_TRUE(labelSeen(harness, QStringLiteral(" 不正解（ %1人）").arg(count))) << count;
    EXPECT_EQ(game::RightAnswers, 0);
    EXPECT_EQ(game::MessageText, QStringLiteral("もう少し頑張るでござる｡"));
}

TEST(Game, TwoPerfectGamesLeaveOneEntry) {
    GameHarness harness;
    harness.level = 1;
    harness.gamesToPlay = 2;
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(harness.gamesStarted(), 2);
    // The comparison is of the whole file, so a second win that appended another line or section
    // would fail.
    EXPECT_EQ(harness.readSettings(), QByteArray("[Clear]\r\nLevel2=Clear\r\n"));
    EXPECT_EQ(menuCaption(1), QStringLiteral("中級免許皆伝"));
}

TEST(Game, AWholeGameLeavesNoObjectBehind) {
    GameHarness harness;
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Select; });
    // Counted once the game waits for a level, so that objects held by the windows already
    // standing belong to the baseline. A finished game returns to that same state, which makes the
    // two counts comparable.
    const int before = win32::LiveGdiObjectCount();
    harness.playGames();
    EXPECT_EQ(win32::LiveGdiObjectCount(), before);
}

TEST(Game, ResettingTheListJudgesNoAnswer) {
    GameHarness harness;
    int judged = 0;
    harness.answer = [&](int) {
        ++judged;
        return game::AnswerCount;
    };
    harness.startUp();
    harness.playGames();
    EXPECT_EQ(judged, 10);
    // The callback counts only the answers asked of the player. The game's own counters are
    // compared too, as an extra judgement would show there.
    EXPECT_EQ(game::QuestionNo, 10);
    EXPECT_EQ(game::RightAnswers, 10);
}

TEST(Game, TheAnswerListHoldsZeroToTenAndStartsUnselected) {
    GameHarness harness;
    harness.startUp();
    QComboBox* list = forms::Load<game::frmMaki>().Combo1;
    ASSERT_EQ(list->count(), 11);
    for (int entry = 0; entry <= 10; ++entry)
        EXPECT_EQ(list->itemText(entry), QStringLiteral(" %1").arg(entry));
    // In Qt an index of -1 means that no entry is selected. Entry 0 is a real answer here, so it
    // cannot stand for "none yet".
    EXPECT_EQ(list->currentIndex(), -1);
}

struct SettingsCase {
    const char* name;
    QByteArray content; // empty: no file
    bool earned[3];
};
// Names the row in test listings.
void PrintTo(const SettingsCase& row, std::ostream* out) {
    *out << row.name;
}

class CertificatesAtStartUp : public testing::TestWithParam<SettingsCase> {};

TEST_P(CertificatesAtStartUp, ComeFromTheSettingsFile) {
    const SettingsCase& row = GetParam();
    GameHarness harness;
    // An empty content means that no file is written, so a row cannot describe a file that exists
    // but is empty.
    if (!row.content.isEmpty())
        harness.writeSettings(row.content);
    harness.startUp();
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(menuCaption(level), caption(level, row.earned[level])) << level;
    // The game has not yet reached Select, so the captions must already be right when start-up
    // ends.
    EXPECT_EQ(game::GameState, game::states::Minit);
}

// Section and key names match in either case, spaces around the equals sign are allowed, and any
// value but a blank one earns the certificate. The Binary row passes its length because a plain C
// string would end at the leading zero byte.
INSTANTIATE_TEST_SUITE_P(
    Files, CertificatesAtStartUp,
    testing::Values(
        SettingsCase{"NoFile", QByteArray(), {false, false, false}},
        SettingsCase{"OnlyLevel2", "[Clear]\r\nLevel2=Clear\r\n", {false, true, false}},
        SettingsCase{"AnyValue", "[clear]\nlevel3 = x\n", {false, false, true}},
        SettingsCase{"EmptyValue", "[Clear]\nLevel1=\nLevel2=  \n", {false, false, false}},
        SettingsCase{"OtherSection", "[Other]\nLevel1=Clear\n", {false, false, false}},
        SettingsCase{
            "Binary", QByteArray("\x00\x01[Clear]\nLevel1=Clear", 21), {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(Game, TheBalloonStandsOnTheFiguresTopRightCorner) {
    GameHarness harness;
    harness.startUp();
    harness.playGames();
    int balloonsSeen = 0;
    for (const Sighting& seen : harness.sightings()) {
        if (!seen.balloonVisible || !seen.figureVisible)
            continue;
        // Counted so that the test cannot pass merely because the two windows were never up
        // together.
        ++balloonsSeen;
        // Uses x plus width because QRect::right() is one pixel less. A figure 32 wide at x 100
        // puts the balloon at x 132.
        EXPECT_EQ(seen.balloonGeometry.x(), seen.figureGeometry.x() + seen.figureGeometry.width())
            << seen.state.toStdString();
        EXPECT_EQ(seen.balloonGeometry.y() + seen.balloonGeometry.height(), seen.figureGeometry.y())
            << seen.state.toStdString();
        EXPECT_EQ(seen.balloonGeometry.height(), 18);
    }
    // The request at the start, the verdict at the end, and the request again.
    EXPECT_GE(balloonsSeen, 3);
    // The loop above accepts balloons in any state, so the verdict's balloon is looked for
    // separately.
    const auto verdictSeen = std::count_if(
        harness.sightings().begin(), harness.sightings().end(),
        [](const Sighting& s) { return s.state == game::states::Over && s.balloonVisible; });
    EXPECT_GE(verdictSeen, 1);
}

} // namespace
