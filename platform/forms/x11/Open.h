#pragma once
// What the toolkit reaches of the X11 room: its opening, and the check of a display before there
// is an application to open it for. Nothing of X11 shows here, so the toolkit includes no X
// header.

#include <QByteArray>

#include <memory>

namespace forms {
class NativeDesktop;
}

namespace forms::x11 {

// The room on the application's connection to the X server; null when the application does not
// run on one. To be opened once the application object exists, and destroyed before it goes.
std::unique_ptr<NativeDesktop> OpenDesktop();

// Whether the X server of this display name accepts a connection.
bool DisplayReachable(const QByteArray& name);

} // namespace forms::x11
