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

} // namespace forms
