// What a screen reader is told over a whole game, in-process: each notice shown or read out again,
// with the text it reads at that moment, in order, checked against the texts the game shows.

#include "tests/support/GameHarness.h"

#include "game/frmCount.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/frmTalk.h"
#include "game/frm_Version.h"
#include "game/modFunction.h"

#include "platform/forms/Accessibility.h"
#include "platform/forms/Form.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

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

class ReadAloud : public testing::TestWithParam<LevelCase> {};

// Every text the game shows is read once, when it appears, and nothing else: the request, the
// text line's number, question, prompt and judgement (with the right count when wrong), the
// countdown's first value and last second, the rate and the verdict.
TEST_P(ReadAloud, AWholeGameIsReadInTheOrderItIsShown) {
    GameHarness harness;
    harness.level = GetParam().level;
    std::vector<QString> questions, judgements;
    harness.answer = [&](int question) {
        questions.push_back(game::QuestionText(game::QuestionKind));
        // Question 3 is answered wrong: no line-up is without the kind asked for.
        if (question == 2) {
            judgements.push_back(QStringLiteral(" 不正解（ %1人）").arg(game::AnswerCount));
            return 0;
        }
        judgements.push_back(QStringLiteral("  正解　"));
        return int(game::AnswerCount);
    };
    NoticeRecorder recorder;
    harness.startUp();
    harness.playGames();
    ASSERT_EQ(questions.size(), 10u);

    const QString line = QStringLiteral("Label1");
    const QString digit = QStringLiteral("frmCount");
    const QString balloon = QStringLiteral("frmTalk");
    const QString shown = QStringLiteral("shown");
    const QString announced = QStringLiteral("announced");
    std::vector<Reading> expected = {{balloon, shown, QStringLiteral("レベルを選ぶでござる。")},
                                     {line, shown, QStringLiteral(" ・・・")}};
    for (int n = 0; n < 10; ++n) {
        const Reading question = {line, announced, questions[n]};
        expected.push_back({line, announced, QStringLiteral(" 第 %1 問").arg(n + 1)});
        expected.push_back({digit, shown, QStringLiteral("残り5秒")});
        if (!GetParam().askedAfterLastSecond)
            expected.push_back(question);
        expected.push_back({digit, announced, QStringLiteral("残り1秒")});
        if (GetParam().askedAfterLastSecond)
            expected.push_back(question);
        expected.push_back({line, announced, QStringLiteral(" 回答　　　　　　　人")});
        expected.push_back({line, announced, judgements[n]});
    }
    expected.push_back({line, announced, QStringLiteral(" 正解率： 9割")});
    expected.push_back({balloon, shown, game::VerdictText(9)});
    // And the game asks for a level again.
    expected.push_back(expected.front());
    EXPECT_EQ(recorder.readings(), expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReadAloud,
                         testing::Values(LevelCase{"Low", 0, false}, LevelCase{"Middle", 1, false},
                                         LevelCase{"High", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(readText(forms::Load<game::frmMain>()), QStringLiteral("忍者"));
    EXPECT_EQ(figureNames.front(), QStringLiteral("忍者"));
    EXPECT_NE(std::find(figureNames.begin(), figureNames.end(), QStringLiteral("忍者の列")),
              figureNames.end());
}

// A screen reader reads a dialog's labels only when they are sentences: the About box's name and
// version are its description, and its icon has a name of its own.
TEST(ReadAloud, TheAboutBoxTellsItsNameAndVersionAndNamesItsIcon) {
    GameHarness harness;
    auto& about = forms::Load<game::frm_Version>();
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&about);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::Dialog);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("バージョン情報"));
    EXPECT_EQ(box->text(QAccessible::Description),
              about.Label3->text() + QLatin1Char(' ') + about.Label2_1->text());
    EXPECT_FALSE(readText(*about.Image1).isEmpty());
    about.Unload();
}

} // namespace
