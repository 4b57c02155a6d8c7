/*
 * Compares two pictures row by row and unites the changed span of each row into one rectangle.
 * Both areas use one coordinate system, so a pixel lookup subtracts its own picture's left and
 * top.
 */
#include "platform/forms/ChangedBand.h"

#include <algorithm>

namespace forms {

QRect ChangedBand(const QImage& before, const QRect& beforeArea, const QImage& after,
                  const QRect& afterArea) {
    QRect changed;
    const QRect overlap = beforeArea & afterArea;
    for (int y = afterArea.top(); y <= afterArea.bottom(); ++y) {
        const auto* now = reinterpret_cast<const QRgb*>(after.constScanLine(y - afterArea.top()));
        // Disjoint areas give an empty overlap with top 0 and bottom -1, so each row ends here and
        // `before` is never read.
        if (y < overlap.top() || y > overlap.bottom()) {
            changed |= QRect(afterArea.left(), y, afterArea.width(), 1);
            continue;
        }
        const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y - beforeArea.top()));
        const auto differs = [&](int x) {
            return now[x - afterArea.left()] != was[x - beforeArea.left()];
        };
        // Columns of this row outside the overlap are new; inside it, the first and the last
        // pixel that differ bound the change.
        const bool newOnLeft = overlap.left() > afterArea.left();
        const bool newOnRight = overlap.right() < afterArea.right();
        // These start values also limit the scans below: with `after` on columns 0 to 9 and the
        // overlap on 0 to 5, left starts at 6, and a difference at 3 lowers it to 3.
        int left = newOnLeft    ? afterArea.left()
                   : newOnRight ? overlap.right() + 1
                                : afterArea.right() + 1;
        int right = newOnRight  ? afterArea.right()
                    : newOnLeft ? overlap.left() - 1
                                : afterArea.left() - 1;
        for (int x = overlap.left(); x <= overlap.right() && x < left; ++x)
            if (differs(x))
                left = x;
        for (int x = overlap.right(); x >= overlap.left() && x > right; --x)
            if (differs(x))
                right = x;
        if (left <= right)
            changed |= QRect(left, y, right - left + 1, 1);
    }
    return changed;
}

} // namespace forms
