#pragma once
// Whether a screen reader is running, as the desktop says: AT-SPI's ScreenReaderEnabled on the
// session bus's accessibility bus service. Followed while the game runs, so that a screen reader
// started or stopped later is noticed within a second.

#include <functional>
#include <optional>

namespace forms {

bool ScreenReaderRunning();

// Runs when a screen reader may have missed what the game shows: the desktop has started one
// while the game runs (the action runs once it has had a moment to listen), or the toolkit's
// accessibility bridge has only now come up, after the first windows were shown.
void WhenScreenReaderStarts(std::function<void()> action);

namespace detail {

// Starts following the desktop's setting; done when the application object is configured.
void FollowScreenReader();

// Tests say whether a screen reader runs; nullopt gives the question back to the desktop.
void SetScreenReaderRunningForTests(std::optional<bool> running);

} // namespace detail
} // namespace forms
