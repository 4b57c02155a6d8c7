// Whole games played in-process by a scripted player on the virtual clock.

#include "tests/support/GameHarness.h"

#include "game/frmMaki.h"
#include "game/frmMenu.h"
#include "game/modFunction.h"

#include "platform/HandleTable.h"
#include "platform/forms/Form.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::GameHarness;
using testing_support::Sighting;

namespace {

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

class PerfectGame : public testing::TestWithParam<int> {};

TEST_P(PerfectGame, EarnsTheLevelsCertificate) {
    const int level = GetParam();
    GameHarness harness;
    harness.level = level;
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(harness.gamesStarted(), 1);
    EXPECT_EQ(game::RightAnswers, 10);
    EXPECT_EQ(game::MessageText, QStringLiteral("おめでとう｡免許皆伝でござる｡"));
    EXPECT_TRUE(labelSeen(harness, QStringLiteral(" 正解率： 10割")));
    EXPECT_TRUE(labelSeen(harness, QStringLiteral("  正解　")));
    EXPECT_EQ(menuCaption(level), caption(level, true));
    for (int other = 0; other < 3; ++other) {
        if (other != level) {
            EXPECT_EQ(menuCaption(other), caption(other, false));
        }
    }
    const QByteArray expected = "[Clear]\r\nLevel" + QByteArray::number(level + 1) + "=Clear\r\n";
    EXPECT_EQ(harness.readSettings(), expected);

    // Back at the start: the buttons on the panel, the text line and the list hidden.
    const Sighting& last = harness.sightings().back();
    EXPECT_EQ(game::GameState, game::states::Select);
    EXPECT_TRUE(last.buttonsVisible);
    EXPECT_TRUE(last.label.isEmpty());
    EXPECT_FALSE(last.answerListVisible);
    EXPECT_TRUE(last.figureVisible);
    EXPECT_TRUE(last.balloonVisible);
}

INSTANTIATE_TEST_SUITE_P(Levels, PerfectGame, testing::Values(0, 1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(Game, NineRightAnswersGiveNoCertificate) {
    GameHarness harness;
    harness.answer = [](int question) { return question == 4 ? 0 : game::AnswerCount; };
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(game::RightAnswers, 9);
    EXPECT_EQ(game::MessageText, QStringLiteral("惜しいでござる｡"));
    EXPECT_TRUE(labelSeen(harness, QStringLiteral(" 正解率： 9割")));
    EXPECT_EQ(menuCaption(0), QStringLiteral("下級免許未修得"));
    EXPECT_FALSE(QFile::exists(harness.settingsPath()));
}

TEST(Game, AWrongAnswerShowsTheRightCount) {
    GameHarness harness;
    std::vector<int> rightCounts;
    harness.answer = [&](int) {
        rightCounts.push_back(game::AnswerCount);
        return game::AnswerCount == 10 ? 9 : game::AnswerCount + 1;
    };
    harness.startUp();
    harness.playGames();

    ASSERT_EQ(rightCounts.size(), 10u);
    for (const int count : rightCounts)
        EXPECT_TRUE(labelSeen(harness, QStringLiteral(" 不正解（ %1人）").arg(count))) << count;
    EXPECT_EQ(game::RightAnswers, 0);
    EXPECT_EQ(game::MessageText, QStringLiteral("もう少し頑張るでござる｡"));
}

class RateOfAGame : public testing::TestWithParam<int> {};

TEST_P(RateOfAGame, GivesItsVerdict) {
    const int rightAnswers = GetParam();
    GameHarness harness;
    harness.answer = [&](int question) { return question < rightAnswers ? game::AnswerCount : 0; };
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(game::RightAnswers, rightAnswers);
    EXPECT_TRUE(labelSeen(harness, QStringLiteral(" 正解率： %1割").arg(rightAnswers)));
    const QString verdict = rightAnswers == 10 ? QStringLiteral("おめでとう｡免許皆伝でござる｡")
                            : rightAnswers == 9 ? QStringLiteral("惜しいでござる｡")
                            : rightAnswers >= 5 ? QStringLiteral("なかなかでござるな。")
                                                : QStringLiteral("もう少し頑張るでござる｡");
    EXPECT_EQ(game::MessageText, verdict);
    EXPECT_EQ(QFile::exists(harness.settingsPath()), rightAnswers == 10);
}

INSTANTIATE_TEST_SUITE_P(RightAnswers, RateOfAGame, testing::Range(0, 11));

TEST(Game, TwoPerfectGamesLeaveOneEntry) {
    GameHarness harness;
    harness.level = 1;
    harness.gamesToPlay = 2;
    harness.startUp();
    harness.playGames();

    EXPECT_EQ(harness.gamesStarted(), 2);
    EXPECT_EQ(harness.readSettings(), QByteArray("[Clear]\r\nLevel2=Clear\r\n"));
    EXPECT_EQ(menuCaption(1), QStringLiteral("中級免許皆伝"));
}

TEST(Game, AWholeGameLeavesNoObjectBehind) {
    GameHarness harness;
    harness.startUp();
    harness.runUntil([] { return game::GameState == game::states::Select; });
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
    if (!row.content.isEmpty())
        harness.writeSettings(row.content);
    harness.startUp();
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(menuCaption(level), caption(level, row.earned[level])) << level;
    EXPECT_EQ(game::GameState, game::states::Minit);
}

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
        ++balloonsSeen;
        EXPECT_EQ(seen.balloonGeometry.x(), seen.figureGeometry.x() + seen.figureGeometry.width())
            << seen.state.toStdString();
        EXPECT_EQ(seen.balloonGeometry.y() + seen.balloonGeometry.height(), seen.figureGeometry.y())
            << seen.state.toStdString();
        EXPECT_EQ(seen.balloonGeometry.height(), 18);
    }
    // The request at the start, the verdict at the end, and the request again.
    EXPECT_GE(balloonsSeen, 3);
    const auto verdictSeen = std::count_if(
        harness.sightings().begin(), harness.sightings().end(),
        [](const Sighting& s) { return s.state == game::states::Over && s.balloonVisible; });
    EXPECT_GE(verdictSeen, 1);
}

} // namespace
