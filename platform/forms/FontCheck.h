#pragma once
// The start-up check that the installed fonts can show the game's texts. A player whose desktop
// has no Japanese font would otherwise see every text as empty boxes, and not know why.

#include <QString>

namespace forms {

// The one line to print when no installed font has a glyph for every character of `texts` in the
// game's Japanese faces (the texts would show as empty boxes); empty when they can be shown.
// Needs the application object.
QString MissingFontMessage(const QString& texts);
// When no font can show `texts`: prints that line once on the error output and tells the player
// in a message box, in plain English, as a player started from the menu sees no error output and
// the Japanese texts would be empty boxes.
void WarnWhenFontsCannotShow(const QString& texts);

} // namespace forms
