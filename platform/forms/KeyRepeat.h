#pragma once
// A held key acts once. The window system repeats a key that is held down, and the toolkit takes
// each repeat as a new press aimed at whatever has the focus when it arrives: Return held over
// the end of a countdown would open the answer list and then answer, and Return held in the
// terminal that started the game would choose a level. A repeated press (and its release) reaches
// a control only if the key's first press was delivered to that same control and the control
// accepts repeats; no other control sees it.

class QWidget;

namespace forms {

// From now on the control takes the repeats of a key whose first press it was given.
void AcceptKeyRepeats(QWidget& control);

namespace detail {

// Puts the rule above on every key the application delivers; asking again changes nothing.
void GateKeyRepeats();

} // namespace detail

} // namespace forms
