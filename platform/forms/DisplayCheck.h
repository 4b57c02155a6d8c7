#pragma once
// Whether the program can reach the display it will use. The windows stand at places the game
// chooses, which X11 allows and native Wayland does not, so on Linux the program runs on X11
// (on a Wayland desktop: XWayland) unless a platform is chosen by the user.

#include <QString>

namespace forms {

// The Qt platform the program asks for when none is chosen; empty where Qt's default serves.
QString DefaultPlatform();

// Empty when the display can be reached, otherwise the one line that says why it cannot.
// `platform` and `display` are the values of the -platform and -display options, empty when not
// given; the environment (QT_QPA_PLATFORM, DISPLAY) fills in what they leave open.
QString DisplayProblem(const QString& platform, const QString& display);

} // namespace forms
