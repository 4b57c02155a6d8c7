#pragma once
// A part of a picture that a screen reader lists as a child of its window: what it shows, and
// where, in the window's pixels.

#include <QRect>
#include <QString>

namespace forms {

struct AccessiblePart {
    QString name;
    QRect place;

    bool operator==(const AccessiblePart&) const = default;
};

} // namespace forms
