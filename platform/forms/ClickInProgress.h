#pragma once
// Whether a press of a mouse button on one of the program's windows is being handled now: a menu
// or dialog that such a press opens was opened by the player's click on the program.

namespace forms {

// While it lives, a press on one of the program's windows is being handled.
class ClickInProgress {
public:
    ClickInProgress() { ++depth(); }
    ~ClickInProgress() { --depth(); }
    ClickInProgress(const ClickInProgress&) = delete;
    ClickInProgress& operator=(const ClickInProgress&) = delete;

    static bool Any() { return depth() > 0; }

private:
    static int& depth() {
        static int value = 0;
        return value;
    }
};

} // namespace forms
