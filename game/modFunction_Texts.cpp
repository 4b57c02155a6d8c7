// The texts the player reads, and how numbers are written into them.

#include "game/modFunction.h"

namespace game {

// A minus sign takes the place of the leading space: 7 gives " 7", -3 gives "-3".
QString NumberText(std::int32_t value) {
    const QString digits = QString::number(value);
    return value >= 0 ? QStringLiteral(" ") + digits : digits;
}

// The order must match countMatching: 0 to 2 ask for a shape, 3 to 5 for a colour. Another kind
// gives an empty text.
QString QuestionText(int questionKind) {
    switch (questionKind) {
    case 0:
        return QStringLiteral("並忍の数は何人？");
    case 1:
        return QStringLiteral("太忍の数は何人？");
    case 2:
        return QStringLiteral("細忍の数は何人？");
    case 3:
        return QStringLiteral("黒忍の数は何人？");
    case 4:
        return QStringLiteral("赤忍の数は何人？");
    case 5:
        return QStringLiteral("灰忍の数は何人？");
    default:
        return QString();
    }
}

// The bands are tested from the top down: 10, 9, 5 to 8, and everything below 5.
QString VerdictText(int rate) {
    if (rate >= 10)
        return QStringLiteral("おめでとう｡免許皆伝でござる｡");
    if (rate == 9)
        return QStringLiteral("惜しいでござる｡");
    if (rate >= 5)
        return QStringLiteral("なかなかでござるな。");
    return QStringLiteral("もう少し頑張るでござる｡");
}

QString CertificateCaption(int level, bool earned) {
    static const char16_t* const grades[] = {u"下級", u"中級", u"上級"};
    // The range is checked before grades is indexed, as it holds one entry per level.
    if (level < 0 || level >= Levels)
        return QString();
    return QString::fromUtf16(grades[level]) +
           (earned ? QStringLiteral("免許皆伝") : QStringLiteral("免許未修得"));
}

// Keys count from 1 while levels count from 0: level 0 is stored under "Level1".
QString CertificateKey(int level) {
    return QStringLiteral("Level%1").arg(level + 1);
}

QString LevelText(int level) {
    return QString::number(level);
}

QString TextsShown() {
    // Every text the game's sources write down (made at build time), and those it makes of them.
    static const char16_t literals[] =
#include "game/GameTexts.inc"
        ;
    QString texts = QString::fromUtf16(literals);
    for (int kind = 0; kind < QuestionKinds; ++kind)
        texts += QuestionText(kind);
    // One rate from each band of VerdictText, so all four verdicts are included; a new band needs
    // a rate here too.
    for (const int rate : {0, 5, 9, 10})
        texts += VerdictText(rate);
    for (int level = 0; level < Levels; ++level)
        texts += CertificateCaption(level, true) + CertificateCaption(level, false);
    return texts;
}

} // namespace game
