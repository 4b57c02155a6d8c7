#pragma once
// Ordinary controls (buttons, labels, lists) placed on a form in twips.

class QWidget;

namespace forms {

// Sets a control's position and size, given in twips relative to its form.
void PlaceControl(QWidget* control, float x, float y, float width, float height);

// Whether a control can be worked now: shown and enabled. Input and handlers reach no other, and
// none when the control is gone (null).
bool ShownAndEnabled(const QWidget* control);

} // namespace forms
