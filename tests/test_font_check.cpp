// The start-up font check on this machine's fonts: the game's own texts can be shown, a
// character that no font has is counted once however often it comes, and the player is told in
// a box that any font can show.
#include "game/modFunction.h"
#include "platform/forms/FontCheck.h"
#include "platform/forms/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>
#include <ios>

namespace {

TEST(FontCheck, TheGameTextsCanBeShownWithTheInstalledFonts) {
    EXPECT_EQ(forms::MissingFontMessage(game::TextsShown()).toStdString(), "");
}

// The texts checked are those the game shows, message boxes included.
TEST(FontCheck, ChecksEveryCharacterOfTheGamesTexts) {
    const QString checked = game::TextsShown();
    for (const QString& shown :
         {QStringLiteral("ZIVO はもう起動しています。"),
          QStringLiteral("免許を記録できませんでした。次に起動したときには未修得です。"),
          QStringLiteral("設定ファイル"), QStringLiteral("に記録しました。"),
          QStringLiteral("レベルを選ぶでござる。"), QStringLiteral(" 回答　　　　　　　人"),
          QStringLiteral("おめでとう｡免許皆伝でござる｡"), QStringLiteral("ころりん座")})
        for (const QChar character : shown)
            EXPECT_TRUE(checked.contains(character))
                << "U+" << std::hex << int(character.unicode()) << " of " << shown.toStdString();
}

TEST(FontCheck, CountsEachCharacterNoFontHasOnce) {
    // U+0378 is unassigned, so no font has a glyph for it.
    const QString unassigned(QChar(0x0378));
    const QString message = forms::MissingFontMessage(QStringLiteral("忍") + unassigned +
                                                      QStringLiteral(" ") + unassigned);
    EXPECT_NE(message.indexOf(QStringLiteral("(1 of their characters")), -1)
        << message.toStdString();
    EXPECT_NE(message.indexOf(QStringLiteral("fonts-ipafont-gothic")), -1);
}

TEST(FontCheck, TellsThePlayerInAnEnglishBoxOnlyWhenTextsCannotBeShown) {
    std::vector<QString> boxes;
    forms::SetMessageBoxHandler([&](const QString& text) { boxes.push_back(text); });
    forms::WarnWhenFontsCannotShow(game::TextsShown());
    EXPECT_TRUE(boxes.empty()) << "a box although every text can be shown";
    forms::WarnWhenFontsCannotShow(QStringLiteral("忍") + QChar(0x0378));
    forms::SetMessageBoxHandler(
        [](const QString& text) { std::fprintf(stderr, "message box: %s\n", qPrintable(text)); });

    ASSERT_EQ(boxes.size(), 1u);
    const QString& text = boxes.front();
    EXPECT_NE(text.indexOf(QStringLiteral("fonts-ipafont-gothic")), -1) << text.toStdString();
    for (const QChar character : text)
        EXPECT_LT(character.unicode(), 0x80) << "not plain ASCII: " << text.toStdString();
}

} // namespace
