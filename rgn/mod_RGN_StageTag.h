#pragma once
// The stage tag: a stage window keeps its pending outline and its mode in its text tag, as
// "<region handle>,<mode>", e.g. "0,1" for an empty picture stage.

#include <QString>

namespace rgn {

struct StageTag {
    // The text before the first comma, and the text after it.
    QString handleField;
    QString modeField;

    static StageTag Parse(const QString& tag);
    // The leading decimal number of a field, the rest ignored; 0 when there is none.
    static double NumberOf(const QString& field);

    double handle() const { return NumberOf(handleField); }
    double mode() const { return NumberOf(modeField); }
};

QString MakeStageTag(const QString& handleText, const QString& modeText);
// A number as the tag writes it: whole numbers without a fraction.
QString NumberText(double value);

} // namespace rgn
