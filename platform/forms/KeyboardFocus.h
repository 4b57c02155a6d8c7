#pragma once
// Keyboard focus for the game's windows. Borderless windows bypass the window manager, which
// therefore never gives them focus: the program asks for it itself, at its start and when the
// player clicks one of its windows, and at no other time.

namespace forms {

class Form;

// Gives the form's window keyboard focus.
void TakeKeyboardFocus(Form& form);

// From now on, a press of a mouse button on any borderless form gives `home` keyboard focus.
// Null stops it.
void SetKeyboardHome(Form* home);

} // namespace forms
