#pragma once
// Keyboard focus for the game's windows. Borderless windows bypass the window manager, which
// therefore never gives them focus: the program asks for it itself, at its start, when the
// player clicks one of its windows, and back when a menu or dialog it opened closes, and at no
// other time.

namespace forms {

class Form;

// Gives the form's window keyboard focus.
void TakeKeyboardFocus(Form& form);

// From now on, a press of a mouse button on any borderless form gives `home` keyboard focus.
// Null stops it.
void SetKeyboardHome(Form* home);

// Whether one of the program's windows has the keyboard.
bool HasKeyboardFocus();

// While it lives, a menu or a dialog may take the keyboard; when it ends, the keyboard goes back
// to the home form (with the control focused there before) if the program had it at its start.
class KeyboardFocusReturn {
public:
    KeyboardFocusReturn();
    ~KeyboardFocusReturn();
    KeyboardFocusReturn(const KeyboardFocusReturn&) = delete;
    KeyboardFocusReturn& operator=(const KeyboardFocusReturn&) = delete;

private:
    bool hadFocus_;
};

} // namespace forms
