// The start-up font check on this machine's fonts: the game's own texts can be shown, and a
// character that no font has is counted once however often it comes.
#include "game/modFunction.h"
#include "platform/forms/Fonts.h"

#include <gtest/gtest.h>

namespace {

TEST(FontCheck, TheGameTextsCanBeShownWithTheInstalledFonts) {
    EXPECT_EQ(forms::MissingFontMessage(game::TextsShown()).toStdString(), "");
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
