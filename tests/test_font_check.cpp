// The start-up font check on this machine's fonts: the game's own texts can be shown, and a
// character that no font has is counted once however often it comes.
#include "game/modFunction.h"
#include "platform/forms/Fonts.h"

#include <gtest/gtest.h>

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

} // namespace
