#pragma once
// How a text is said to a screen reader: every name and description it is told is given
// through the reading rule, which the game sets; without one a text is said as it is written.

class QString;

namespace forms {

void SetReadingRule(QString (*reading)(const QString& text));
QString SpokenForm(const QString& text);

} // namespace forms
