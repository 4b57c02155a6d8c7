#include "platform/forms/FontCheck.h"

#include "platform/forms/Fonts.h"
#include "platform/forms/Process.h"

#include <QFontMetrics>

#include <cstdio>

namespace forms {

QString MissingFontMessage(const QString& texts) {
    // The metrics of a font look through the fallback fonts too, so a character counts as shown
    // when any installed font has it.
    const QFontMetrics gothic(UiFont());
    const QFontMetrics mincho(MakeFont(QStringLiteral("ＭＳ Ｐ明朝"), 9.0, false));
    QString missing;
    for (const QChar character : texts) {
        if (character.isSpace() || character.isSurrogate() || missing.contains(character))
            continue;
        if (!gothic.inFont(character) && !mincho.inFont(character))
            missing += character;
    }
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("zivo: no installed font can show the game's Japanese texts (%1 of "
                          "their characters would be empty boxes); install a Japanese font, on "
                          "Debian the package fonts-ipafont-gothic.")
        .arg(missing.size());
}

void WarnWhenFontsCannotShow(const QString& texts) {
    const QString message = MissingFontMessage(texts);
    if (message.isEmpty())
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    // ASCII only: whatever font stands in can show it.
    MsgBox(QStringLiteral(
        "No installed font can show the Japanese texts of this game, so they will appear as empty "
        "boxes.\n\nInstall a Japanese font: on Debian, the package fonts-ipafont-gothic "
        "(sudo apt-get install fonts-ipafont-gothic), then start the game again."));
}

} // namespace forms
