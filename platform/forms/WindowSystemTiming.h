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

} // namespace forms::timing
