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
// Prints that line once on the error output, if there is one.
void WarnWhenFontsCannotShow(const QString& texts);

} // namespace forms
