/*
 * Splits a stage window's text tag at its first comma and turns its numbers to and from text, so
 * that "4660,1" gives handle 4660 and mode 1.
 */
#include "rgn/mod_RGN_StageTag.h"

#include <cstdlib>
#include <string>

namespace rgn {

StageTag StageTag::Parse(const QString& tag) {
    const qsizetype comma = tag.indexOf(QLatin1Char(','));
    // Without a comma the whole tag is the handle and the empty mode field reads as 0.
    if (comma < 0)
        return StageTag{tag, QString()};
    return StageTag{tag.left(comma), tag.mid(comma + 1)};
}

double StageTag::NumberOf(const QString& field) {
    // A leading sign, digits and a fraction, after any leading blanks.
    const std::string text = field.trimmed().toStdString();
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    const std::size_t digitsStart = end;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    // An empty field, a lone sign or plain words give 0, while "12abc" gives 12.
    if (end == digitsStart)
        return 0;
    return std::strtod(text.substr(0, end).c_str(), nullptr);
}

QString MakeStageTag(const QString& handleText, const QString& modeText) {
    return handleText + QLatin1Char(',') + modeText;
}

QString NumberText(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace rgn
