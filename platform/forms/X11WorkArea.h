#pragma once
// What the X11 window manager publishes about the space left free for windows: the work area
// of the current desktop and the struts of the dock windows, read from the X server when they
// are first needed and again after the server tells of a change to any of them.

#include "platform/forms/WorkArea.h"

#include <optional>

namespace forms::detail {

// Nothing when the program does not run on an X server.
std::optional<WindowManagerAreas> PublishedAreas();

} // namespace forms::detail
