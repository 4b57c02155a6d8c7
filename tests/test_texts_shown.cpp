// The texts the start-up font check is given are the texts the player meets: each text a window
// or control shows or gives a screen reader over a whole game, in the menu and in the About box
// is one of them, whole; a message about the settings file is, but for the names of files and the
// system's reasons.

#include "tests/support/GameHarness.h"
#include "tests/support/RegionTesting.h"

#include "game/frmMenu.h"
#include "game/frm_Version.h"
#include "game/modFunction.h"
#include "game/modFunction_Readings.h"

#include "platform/forms/Form.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using region_testing::MessageBoxRecorder;
using testing_support::GameHarness;

namespace {

// What a window or control shows in words, or tells a screen reader. The toolkit reads some
// controls by their content while they have one (a list by its entry), so their own name and
// description are taken as well.
void noteTexts(QWidget& widget, std::set<QString>& texts) {
    texts.insert(widget.accessibleName());
    texts.insert(widget.accessibleDescription());
    if (QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(&widget))
        for (const QAccessible::Text kind :
             {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            texts.insert(readable->text(kind));
    if (auto* list = qobject_cast<QComboBox*>(&widget))
        for (int entry = 0; entry < list->count(); ++entry)
            texts.insert(list->itemText(entry));
}

void noteShownTexts(std::set<QString>& texts) {
    for (forms::Form* form : forms::LoadedForms()) {
        if (!form->isVisible())
            continue;
        noteTexts(*form, texts);
        for (QWidget* control : form->findChildren<QWidget*>())
            if (control->isVisible())
                noteTexts(*control, texts);
    }
}

void noteMenuTexts(const QMenu& menu, std::set<QString>& texts) {
    for (const QAction* item : menu.actions()) {
        texts.insert(item->text());
        if (item->menu() != nullptr)
            noteMenuTexts(*item->menu(), texts);
    }
}

// A screen reader is told the readings of the texts, which are spoken, not drawn; and the
// line-up is told as its figures' readings.
bool isSpokenOnly(const QString& text, const QString& checked) {
    if (game::ReadingOf(checked).contains(text))
        return true;
    const QStringList figures = text.split(QLatin1Char(' '));
    return figures.size() == game::LineUpLength &&
           std::all_of(figures.begin(), figures.end(), [](const QString& figure) {
               for (int kind = 0; kind < 9; ++kind)
                   if (figure == game::ReadingOf(game::FigureText(kind)))
                       return true;
               return false;
           });
}

void expectAllGivenToTheFontCheck(const std::set<QString>& texts) {
    const QString checked = game::TextsShown();
    for (const QString& text : texts)
        EXPECT_TRUE(checked.contains(text) || isSpokenOnly(text, checked))
            << '"' << text.toStdString() << '"';
}

// A game with one wrong answer, so that its judgement and a verdict short of perfect are shown.
TEST(TextsShown, HoldEveryTextOfAWholeGame) {
    GameHarness harness;
    harness.answer = [](int question) { return question == 2 ? 0 : int(game::AnswerCount); };
    std::set<QString> texts;
    harness.onEvents = [&] { noteShownTexts(texts); };
    harness.startUp();
    harness.playGames();
    texts.erase(QString());

    ASSERT_EQ(game::RightAnswers, 9);
    // The balloon, the text line, the digit and the list were all read.
    for (const QString& shown :
         {game::TextOf(game::Text::LevelRequest), game::VerdictText(9), game::RateLine(9),
          game::CountdownReading(5), game::TextOf(game::Text::AnswerListName)})
        EXPECT_TRUE(texts.count(game::ReadingOf(shown))) << "not read: " << shown.toStdString();
    expectAllGivenToTheFontCheck(texts);
}

TEST(TextsShown, HoldEveryTextOfTheMenuAndTheAboutBox) {
    GameHarness harness;
    harness.startUp();
    std::set<QString> texts;
    noteMenuTexts(*forms::Load<game::frmMenu>().mpop, texts);
    auto& about = forms::Load<game::frm_Version>();
    texts.insert(about.windowTitle());
    noteTexts(about, texts);
    for (QWidget* control : about.findChildren<QWidget*>())
        noteTexts(*control, texts);
    about.Unload();
    texts.erase(QString());

    EXPECT_TRUE(texts.count(game::CertificateCaption(0, false)));
    EXPECT_TRUE(texts.count(game::VersionLine()));
    expectAllGivenToTheFontCheck(texts);
}

// Every character of a message, file names and the system's reason left out, is checked.
TEST(TextsShown, HoldTheCharactersOfTheMessagesAboutCertificates) {
    const QString beside = QStringLiteral("/opt/zivo/zivo.ini");
    const QString perUser = QStringLiteral("/home/player/.config/zivo/zivo.ini");
    const QString reason = QStringLiteral("Permission denied");
    rgn::IniWrite notStored;
    notStored.refusals = {{beside, rgn::IniWriteError::FileReadOnly, {}},
                          {perUser, rgn::IniWriteError::CannotReplaceFile, reason}};
    rgn::IniWrite storedElsewhere;
    storedElsewhere.stored = true;
    storedElsewhere.file = perUser;
    storedElsewhere.refusals = {{beside, rgn::IniWriteError::FileNotReadable, reason}};

    MessageBoxRecorder messageBoxes;
    game::TellAboutCertificateWrite(notStored);
    game::TellAboutCertificateWrite(storedElsewhere);
    ASSERT_EQ(messageBoxes.texts.size(), 2);

    const QString checked = game::TextsShown();
    for (QString text : messageBoxes.texts) {
        for (const QString& systems : {beside, perUser, reason})
            text.remove(systems);
        for (const QChar character : text)
            EXPECT_TRUE(checked.contains(character))
                << "U+" << std::hex << int(character.unicode()) << " of " << text.toStdString();
    }
}

} // namespace
