#include "rgn/mod_RGN_StageTag.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace rgn {
namespace {

// Below this every whole number is exact as a double and written the same by both paths below.
constexpr double WholeLimit = 1e15;
constexpr int MostWholeDigits = 15;

// A field that is a whole number and nothing more, as the tags the engine writes are: read
// without the copies and the conversion a general number needs. None for any other field.
std::optional<double> wholeNumberOf(const QString& field) {
    qsizetype at = 0;
    const qsizetype size = field.size();
    while (at < size && field[at].isSpace())
        ++at;
    bool negative = false;
    if (at < size && (field[at] == QLatin1Char('-') || field[at] == QLatin1Char('+')))
        negative = field[at++] == QLatin1Char('-');
    std::int64_t value = 0;
    int digits = 0;
    for (; at < size && field[at].isDigit() && field[at].unicode() < 0x80; ++at, ++digits) {
        if (digits == MostWholeDigits)
            return std::nullopt;
        value = value * 10 + (field[at].unicode() - '0');
    }
    while (at < size && field[at].isSpace())
        ++at;
    if (digits == 0 || at != size)
        return std::nullopt;
    return negative ? -double(value) : double(value);
}

} // namespace

StageTag StageTag::Parse(const QString& tag) {
    const qsizetype comma = tag.indexOf(QLatin1Char(','));
    // Without a comma the whole tag is the handle and the empty mode field reads as 0.
    if (comma < 0)
        return StageTag{tag, QString()};
    return StageTag{tag.left(comma), tag.mid(comma + 1)};
}

double StageTag::NumberOf(const QString& field) {
    if (const std::optional<double> whole = wholeNumberOf(field))
        return *whole;
    // A leading sign, digits and a fraction, after any leading blanks.
    const std::string text = field.trimmed().toStdString();
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    const std::size_t digitsStart = end;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    if (end == digitsStart)
        return 0;
    return std::strtod(text.substr(0, end).c_str(), nullptr);
}

QString MakeStageTag(const QString& handleText, const QString& modeText) {
    return handleText + QLatin1Char(',') + modeText;
}

QString NumberText(double value) {
    // A whole number (what the tag holds: handles and modes) is written as an integer, the text
    // the general form gives it, without the general form's costly conversion.
    if (value == std::trunc(value) && std::abs(value) < WholeLimit &&
        !(value == 0 && std::signbit(value)))
        return QString::number(std::int64_t(value));
    return QString::number(value, 'g', 15);
}

} // namespace rgn
