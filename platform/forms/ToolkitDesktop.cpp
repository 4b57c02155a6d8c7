/*
 * Turns an outline into the widget's mask; an empty one clears it, leaving the window whole.
 */
#include "platform/forms/ToolkitDesktop.h"

#include <QRegion>
#include <QWidget>

namespace forms::detail {

void ToolkitFrame::SetOutline(QWidget& window, const QRegion& outline) {
    if (outline.isEmpty())
        window.clearMask();
    else
        window.setMask(outline);
}

} // namespace forms::detail
