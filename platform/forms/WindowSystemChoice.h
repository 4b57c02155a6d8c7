#pragma once
// Who speaks to the window system for the toolkit, chosen in one place: on an X server, when the
// program was built with its X11 room (platform/forms/x11/), the room; everywhere else the
// toolkit's own desktop (ToolkitDesktop.h).

class QApplication;
class QString;

namespace forms::detail {

// Opens the window system's desktop for the application, once: the X11 room when the application
// runs on an X server. It is the current desktop (CurrentNativeDesktop) from then on, and goes
// with the application object.
void OpenNativeDesktop(QApplication& application);

// Whether the program speaks X11 itself, and so can check a display before Qt's X11 platform
// tries it, which aborts when it cannot connect.
bool SpeaksX11();

// Whether the X server of this display name accepts a connection; false where the program speaks
// no X11.
bool X11DisplayReachable(const QString& name);

} // namespace forms::detail
