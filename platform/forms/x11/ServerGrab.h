#pragma once
// The step that other programs of the display see whole: while it is open the X server handles
// the requests of no other program, so that a new place, a new outline and the new picture of a
// window reach the screen together or not at all. Steps nest, and the outer one grabs and lets go.

#include <vector>

namespace forms::x11 {

class Connection;

class ServerGrab {
public:
    explicit ServerGrab(const Connection& connection) : connection_(connection) {}

    // Opens a step; `onServer` says whether the step's window is on the X server yet. A step for
    // a window that is not grabs nothing, but still takes its turn to end.
    void Begin(bool onServer);
    // Ends the step opened last.
    void End();

private:
    const Connection& connection_;
    // Whether each open step grabbed, the innermost last.
    std::vector<bool> grabs_;
    int depth_ = 0;
};

} // namespace forms::x11
