#include "platform/forms/Fonts.h"

#include "platform/forms/Screen.h"

namespace forms {

QString SubstituteFamily(const QString& faceName) {
    if (faceName == QStringLiteral("ＭＳ Ｐゴシック") ||
        faceName == QStringLiteral("ＭＳ ゴシック"))
        return QStringLiteral("IPAPGothic");
    if (faceName == QStringLiteral("ＭＳ Ｐ明朝") || faceName == QStringLiteral("ＭＳ 明朝"))
        return QStringLiteral("IPAPMincho");
    if (faceName == QStringLiteral("Times New Roman"))
        return QStringLiteral("Liberation Serif");
    return faceName;
}

QFont MakeFont(const QString& faceName, double pointSize, bool bold) {
    QFont font(SubstituteFamily(faceName));
    // Text keeps the size in logical pixels it has at 96 DPI, as the pictures and the windows do,
    // whatever logical DPI the user's scale settings give the toolkit.
    font.setPointSizeF(pointSize * 96.0 / Screen::LogicalDotsPerInch());
    font.setBold(bold);
    // Japanese glyph forms come from the Japanese face itself; never fall back to another
    // CJK face for the kana and kanji it has.
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

QFont UiFont(double pointSize) {
    return MakeFont(QStringLiteral("ＭＳ Ｐゴシック"), pointSize, false);
}

} // namespace forms
