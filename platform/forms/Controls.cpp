/*
 * Places controls by converting twips to pixels, and tests whether a control can take input.
 */
#include "platform/forms/Controls.h"

#include "platform/win32/Rounding.h"
#include "platform/forms/Screen.h"

#include <QWidget>

namespace forms {

void PlaceControl(QWidget* control, float x, float y, float width, float height) {
    const float twipsX = Screen::TwipsPerPixelX();
    const float twipsY = Screen::TwipsPerPixelY();
    control->setGeometry(win32::TwipsToPixels(x, twipsX), win32::TwipsToPixels(y, twipsY),
                         win32::TwipsToPixels(width, twipsX), win32::TwipsToPixels(height, twipsY));
}

bool ShownAndEnabled(const QWidget* control) {
    // Qt counts the ancestors too: a control on a hidden or disabled form fails the test.
    return control != nullptr && control->isVisible() && control->isEnabled();
}

} // namespace forms
