/*
 * Keeps one process-wide function pointer, looked up at each SpokenForm call, so a new rule takes
 * effect from the next text.
 */
#include "platform/forms/Reading.h"

#include <QString>

namespace forms {
namespace {

QString (*readingRule)(const QString&) = nullptr;

} // namespace

void SetReadingRule(QString (*reading)(const QString&)) {
    readingRule = reading;
}

QString SpokenForm(const QString& text) {
    return readingRule != nullptr ? readingRule(text) : text;
}

} // namespace forms
