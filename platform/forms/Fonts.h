#pragma once
// Fonts named as the game names them. The Windows faces map to metric-compatible Debian fonts.

#include <QFont>
#include <QString>

namespace forms {

// The family that stands in for a Windows face name ("ＭＳ Ｐゴシック" -> "IPAPGothic").
QString SubstituteFamily(const QString& faceName);
QFont MakeFont(const QString& faceName, double pointSize, bool bold);
// The font of the game's ordinary controls, menus and lists: a Japanese gothic face.
QFont UiFont(double pointSize = 9.0);

// The one line to print when no installed font has a glyph for every character of `texts` in the
// game's Japanese faces (the texts would show as empty boxes); empty when they can be shown.
// Needs the application object.
QString MissingFontMessage(const QString& texts);
// When no font can show `texts`: prints that line once on the error output and tells the player
// in a message box, in plain English, as a player started from the menu sees no error output and
// the Japanese texts would be empty boxes.
void WarnWhenFontsCannotShow(const QString& texts);

} // namespace forms
