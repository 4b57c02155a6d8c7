#pragma once
// Whether the program can reach the display it will use. The windows stand at places the game
// chooses, which X11 allows and native Wayland does not, so on Linux the program runs on X11
// (on a Wayland desktop: XWayland) unless a platform is chosen by the user.

#include <QString>

namespace forms {

// The Qt platform the program asks for when none is chosen; empty where Qt's default serves.
QString DefaultPlatform();

// Whether a list of Qt platforms as QT_QPA_PLATFORM holds it ("wayland", "wayland-egl",
// "wayland;xcb") names a Wayland one. The game's windows would not stand where it puts them
// there, so such a choice from the environment gives way to the default platform.
bool NamesWayland(const QString& platforms);

// Whether a platform named by the -platform option or by QT_QPA_PLATFORM gives way to the
// default one: it names Wayland, and there is a default.
bool GivesWay(const QString& platforms);

// Whether the platform is chosen by the user and kept: by the -platform option (given as
// `platformOption`, empty when not given), or by QT_QPA_PLATFORM; neither when it names Wayland.
bool PlatformChosen(const QString& platformOption);

// The one line that says why the -platform option or QT_QPA_PLATFORM is not followed; empty
// when it is.
QString PlatformNotice(const QString& platformOption);

// Empty when the display can be reached, otherwise the one line that says why it cannot.
// `platform` and `display` are the values of the -platform and -display options, empty when not
// given; the environment (QT_QPA_PLATFORM, DISPLAY) fills in what they leave open.
QString DisplayProblem(const QString& platform, const QString& display);

} // namespace forms
