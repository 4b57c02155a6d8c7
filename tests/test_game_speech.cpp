// What a screen reader is told over a whole game, in-process: each notice shown or read out again,
// with the text it reads at that moment, in order, checked against the texts the game shows.

#include "tests/support/GameHarness.h"

#include "game/frmCount.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/frmMenu.h"
#include "game/frmTalk.h"
#include "game/frm_Version.h"
#include "game/modFunction.h"
#include "game/modFunction_Readings.h"

#include "platform/forms/Accessibility.h"
#include "platform/forms/Form.h"
#include "platform/forms/ScreenReader.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using testing_support::GameHarness;

namespace {

struct Reading {
    QString object; // the notice's object name
    QString event;  // "shown" or "announced"
    QString text;   // what a screen reader reads then

    bool operator==(const Reading&) const = default;
};
void PrintTo(const Reading& reading, std::ostream* out) {
    *out << reading.object.toStdString() << " " << reading.event.toStdString() << " \""
         << reading.text.toStdString() << "\"";
}

std::vector<Reading>* readings = nullptr;

QString readText(QObject& object) {
    QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(&object);
    return readable != nullptr ? readable->text(QAccessible::Name) : QString();
}

bool isNotice(QObject& object) {
    QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(&object);
    return readable != nullptr && readable->role() == QAccessible::Notification;
}

void noteAnnouncement(QObject& notice) {
    readings->push_back({notice.objectName(), QStringLiteral("announced"), readText(notice)});
}

// A notice is read when it is shown: the toolkit tells the screen reader so at every show.
class ShowWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && isNotice(*watched))
            readings->push_back(
                {watched->objectName(), QStringLiteral("shown"), readText(*watched)});
        return false;
    }
};

class NoticeRecorder {
public:
    NoticeRecorder() {
        ::readings = &readings_;
        forms::detail::SetAnnouncementObserver(noteAnnouncement);
        qApp->installEventFilter(&watcher_);
    }
    ~NoticeRecorder() {
        qApp->removeEventFilter(&watcher_);
        forms::detail::SetAnnouncementObserver(nullptr);
        ::readings = nullptr;
    }
    const std::vector<Reading>& readings() const { return readings_; }

private:
    std::vector<Reading> readings_;
    ShowWatcher watcher_;
};

struct LevelCase {
    const char* name;
    int level;
    // Where the question comes among the countdown's readings: after the first value, or after
    // the last second.
    bool askedAfterLastSecond;
};
void PrintTo(const LevelCase& row, std::ostream* out) {
    *out << row.name;
}

// Plays a game with the third answer wrong, and what the line-up and question of each were.
struct PlayedGame {
    std::vector<Reading> readings;
    std::vector<QString> lineUps, questions, judgements;
};
PlayedGame playGame(int level) {
    GameHarness harness;
    harness.level = level;
    PlayedGame played;
    harness.answer = [&](int question) {
        played.lineUps.push_back(game::LineUpReading(game::LineUp));
        played.questions.push_back(game::ReadingOf(game::QuestionText(game::QuestionKind)));
        // Question 3 is answered wrong: no line-up is without the kind asked for.
        if (question == 2) {
            played.judgements.push_back(game::ReadingOf(game::WrongAnswerLine(game::AnswerCount)));
            return 0;
        }
        played.judgements.push_back(game::ReadingOf(game::TextOf(game::Text::RightAnswerLine)));
        return int(game::AnswerCount);
    };
    NoticeRecorder recorder;
    harness.startUp();
    harness.playGames();
    played.readings = recorder.readings();
    return played;
}

class ReadAloud : public testing::TestWithParam<LevelCase> {};

// Every text the game shows is read once, when it appears, in its reading: the request, the
// text line's number, the line-up told as one text once it stands, question, prompt and
// judgement (with the right count when wrong), the countdown's first value and last second, the
// rate and the verdict.
TEST_P(ReadAloud, AWholeGameIsReadInTheOrderItIsShown) {
    const PlayedGame played = playGame(GetParam().level);
    ASSERT_EQ(played.questions.size(), 10u);

    const QString line = QStringLiteral("Label1");
    const QString digit = QStringLiteral("frmCount");
    const QString balloon = QStringLiteral("frmTalk");
    const QString shown = QStringLiteral("shown");
    const QString announced = QStringLiteral("announced");
    std::vector<Reading> expected = {{balloon, shown, QStringLiteral("レベルをえらぶでござる。")},
                                     {line, shown, QStringLiteral(" 、")}};
    for (int n = 0; n < 10; ++n) {
        const Reading question = {line, announced, played.questions[std::size_t(n)]};
        expected.push_back({line, announced, QStringLiteral(" だい %1 もん").arg(n + 1)});
        expected.push_back({line, announced, played.lineUps[std::size_t(n)]});
        expected.push_back({digit, shown, QStringLiteral("のこり5びょう")});
        if (!GetParam().askedAfterLastSecond)
            expected.push_back(question);
        expected.push_back({digit, announced, QStringLiteral("のこり1びょう")});
        if (GetParam().askedAfterLastSecond)
            expected.push_back(question);
        expected.push_back({line, announced, QStringLiteral(" かいとう       にん")});
        expected.push_back({line, announced, played.judgements[std::size_t(n)]});
    }
    expected.push_back({line, announced, QStringLiteral(" せいかいりつ： 9わり")});
    expected.push_back({balloon, shown, game::ReadingOf(game::VerdictText(9))});
    // And the game asks for a level again.
    expected.push_back(expected.front());
    EXPECT_EQ(played.readings, expected);
}

// While a screen reader runs, the countdown says nothing: its readings would only hold the
// question up. Everything else is read as without one.
TEST_P(ReadAloud, TheCountdownIsSilentWhileAScreenReaderRuns) {
    forms::detail::SetScreenReaderRunningForTests(true);
    const PlayedGame played = playGame(GetParam().level);
    forms::detail::SetScreenReaderRunningForTests(std::nullopt);
    ASSERT_EQ(played.questions.size(), 10u);
    std::vector<QString> texts;
    for (const Reading& reading : played.readings) {
        EXPECT_NE(reading.object, QStringLiteral("frmCount")) << reading.text.toStdString();
        texts.push_back(reading.text);
    }
    // Each question's line-up, then its question, then the prompt.
    auto at = texts.begin();
    for (std::size_t n = 0; n < 10; ++n) {
        at = std::find(at, texts.end(), played.lineUps[n]);
        ASSERT_NE(at, texts.end()) << n;
        ASSERT_EQ(*++at, played.questions[n]) << n;
        ASSERT_EQ(*++at, QStringLiteral(" かいとう       にん")) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ReadAloud,
                         testing::Values(LevelCase{"Low", 0, false}, LevelCase{"Middle", 1, false},
                                         LevelCase{"High", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the line-up stands, a screen reader's review finds its figures as the window's parts,
// in order, each by its colour and build and at its place.
TEST(ReadAloud, TheLineUpsFiguresArePartsOfItsWindow) {
    GameHarness harness;
    std::vector<std::vector<QString>> partsSeen;
    bool placesInOrder = true;
    harness.answer = [&](int) {
        QAccessibleInterface* lineUp =
            QAccessible::queryAccessibleInterface(&forms::Load<game::frmMain>());
        std::vector<QString> names;
        int left = -1;
        for (int index = 0; index < lineUp->childCount(); ++index) {
            QAccessibleInterface* figure = lineUp->child(index);
            names.push_back(figure->text(QAccessible::Name));
            EXPECT_EQ(figure->parent(), lineUp);
            EXPECT_EQ(lineUp->indexOfChild(figure), index);
            placesInOrder = placesInOrder && figure->rect().left() > left;
            left = figure->rect().left();
        }
        partsSeen.push_back(names);
        return int(game::AnswerCount);
    };
    std::vector<std::vector<QString>> expected;
    harness.onEvents = [&] {
        if (game::GameState == game::states::Kaitou && expected.size() == partsSeen.size()) {
            std::vector<QString> names;
            for (const std::int32_t kind : game::LineUp)
                names.push_back(game::ReadingOf(game::FigureText(kind)));
            expected.push_back(names);
        }
    };
    harness.startUp();
    harness.playGames();
    ASSERT_EQ(partsSeen.size(), 10u);
    EXPECT_EQ(partsSeen, expected);
    EXPECT_TRUE(placesInOrder);
    // The lone figure after the game is one picture again.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&forms::Load<game::frmMain>())->childCount(),
              0);
}

// The figure is read as a line of ninjas only while it stands as one: after a game the lone
// ninja used to keep that name.
TEST(ReadAloud, TheFigureIsALoneNinjaAgainAfterAGame) {
    GameHarness harness;
    std::vector<QString> figureNames;
    harness.onEvents = [&] {
        const QString name = readText(forms::Load<game::frmMain>());
        if (figureNames.empty() || figureNames.back() != name)
            figureNames.push_back(name);
    };
    harness.startUp();
    harness.playGames();
    EXPECT_EQ(readText(forms::Load<game::frmMain>()), QStringLiteral("にんじゃ"));
    EXPECT_EQ(figureNames.front(), QStringLiteral("にんじゃ"));
    EXPECT_NE(std::find(figureNames.begin(), figureNames.end(), QStringLiteral("にんじゃのれつ")),
              figureNames.end());
}

// The menu's items are read in their readings, the certificates' too, each under its menu.
TEST(ReadAloud, TheMenusItemsAreReadInTheirReadings) {
    GameHarness harness;
    harness.startUp();
    auto& menu = forms::Load<game::frmMenu>();
    const auto names = [](QMenu* shown) {
        std::vector<QString> read;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(shown);
        for (int index = 0; index < list->childCount(); ++index) {
            QAccessibleInterface* item = list->child(index);
            EXPECT_EQ(list->indexOfChild(item), index);
            EXPECT_EQ(item->parent(), list);
            if (item->role() == QAccessible::MenuItem)
                read.push_back(item->text(QAccessible::Name));
        }
        return read;
    };
    EXPECT_EQ(names(menu.mpop), (std::vector<QString>{QStringLiteral("めんきょ"),
                                                      QStringLiteral("バージョンじょうほう"),
                                                      QStringLiteral("しゅうりょう")}));
    EXPECT_EQ(names(menu.mh),
              (std::vector<QString>{QStringLiteral("げきゅうめんきょみしゅうとく"),
                                    QStringLiteral("ちゅうきゅうめんきょみしゅうとく"),
                                    QStringLiteral("じょうきゅうめんきょみしゅうとく")}));
    // The certificates' menu hangs under its item.
    QAccessibleInterface* opener = QAccessible::queryAccessibleInterface(menu.mpop)->child(0);
    ASSERT_EQ(opener->childCount(), 1);
    EXPECT_EQ(opener->child(0), QAccessible::queryAccessibleInterface(menu.mh));
}

// A screen reader reads a dialog's labels only when they are sentences: the About box's name and
// version are its description, and its icon has a name of its own.
TEST(ReadAloud, TheAboutBoxTellsItsNameAndVersionAndNamesItsIcon) {
    GameHarness harness;
    harness.startUp();
    auto& about = forms::Load<game::frm_Version>();
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&about);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::Dialog);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("バージョンじょうほう"));
    EXPECT_EQ(box->text(QAccessible::Description),
              game::ReadingOf(about.Label3->text() + QLatin1Char(' ') + about.Label2_1->text()));
    EXPECT_FALSE(readText(*about.Image1).isEmpty());
    about.Unload();
}

} // namespace
