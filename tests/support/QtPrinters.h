/*
 * Overloads that GoogleTest finds through the argument's namespace when it prints a value.
 */
#pragma once
// Readable test failures for Qt values.

#include <QRect>
#include <QRegion>
#include <QString>

#include <ostream>

// Keeps the overloads beside the Qt types even when Qt is built inside a namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << "x" << r.height() << ")";
}
inline void PrintTo(const QRegion& region, std::ostream* out) {
    *out << "QRegion{";
    // QRect's right() is x + width - 1, so adding 1 prints the exclusive edge: x 0, width 10
    // prints 10.
    for (const QRect& r : region)
        *out << " (" << r.left() << "," << r.top() << "," << r.right() + 1 << "," << r.bottom() + 1
             << ")";
    *out << " }";
}
QT_END_NAMESPACE
