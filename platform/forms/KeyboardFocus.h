#pragma once
// Keyboard focus for the game's windows. The window that takes the keyboard (the keyboard home,
// a FormStyle::KeyboardPanel form) is one the window manager manages, and the program asks the
// window manager for the keys, never the X server behind its back: at the program's start, when
// the player clicks one of its windows, and back when a menu or dialog it opened closes, and at
// no other time. Where no window manager runs, the toolkit gives the focus itself.

namespace forms {

class Form;

// Asks for keyboard focus for the form's window.
void TakeKeyboardFocus(Form& form);

// From now on, a press of a mouse button on any borderless form asks keyboard focus for `home`.
// Null stops it.
void SetKeyboardHome(Form* home);

// Whether one of the program's windows has the keyboard.
bool HasKeyboardFocus();

// While it lives, a menu or a dialog may take the keyboard; when it ends, the keyboard is asked
// back for the home form (with the control focused there before) if the program had it when the
// menu or dialog was opened. One opened by a click on one of the program's windows counts as
// opened with the keys: the window manager gives a clicked window the keyboard, and its word of
// that may arrive only after the click.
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
