#pragma once
// How long the toolkit waits on the window system: each value once, with its reason. A window
// system that does not answer within these is gone on without, so that no wait of the program
// depends on another program's good will.

namespace forms::timing {

// A window hidden while the next picture is being built stays on the screen until that picture's
// window is mapped, so that the screen never shows neither; but for one frame of a 60 Hz screen
// at most, whatever loop runs meanwhile, so that a hide with nothing after it is seen at once.
inline constexpr int HideHoldMilliseconds = 16;

// A newly shown window is exposed and painted after a round trip to the display server, a few
// milliseconds; a tenth of a second is far more than that, and short enough that a window never
// exposed holds the program up only for a moment instead of hanging it.
inline constexpr int ExposeWaitMilliseconds = 100;

// A window manager learns of a closed dialog from the server and gives the keyboard to another
// window within a few milliseconds; a quarter of a second leaves room for a busy machine and is
// still less than a player takes to press the next key.
inline constexpr int WindowManagerAnswerMilliseconds = 250;

// While it waits for the window manager, the program looks again this often: each look is a
// round trip, so the wait ends within a look of the answer and keeps the server almost idle.
inline constexpr int WindowManagerLookMilliseconds = 2;

} // namespace forms::timing
