#include "platform/forms/Application.h"

#include "platform/forms/Accessibility.h"
#include "platform/forms/DisplayCheck.h"
#include "platform/forms/Events.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/Product.h"
#include "platform/forms/Screen.h"
#include "platform/forms/ScreenReader.h"
#include "platform/forms/TerminationRequests.h"
#include "platform/forms/WindowSystemChoice.h"
#include "platform/win32/WindowSystem.h"

#include <QFontDatabase>

#include <cstring>

namespace forms {
namespace {

// Qt reads "-platform name" and "--platform name".
bool IsPlatformOption(const char* argument) {
    return std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "--platform") == 0;
}

// Where the command line names the platform, the index of the name; 0 when it does not.
int platformNameAt(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (IsPlatformOption(argv[i]))
            return i + 1;
    return 0;
}

char platformOption[] = "-platform";

} // namespace

Application::Application(int& argc, char** argv) {
    ChooseScalePolicy();
    arguments_.assign(argv, argv + argc);
    // Kept alive with the arguments: Qt holds on to argv for the life of the application. The
    // option is read before QT_QPA_PLATFORM, so it also sets aside a Wayland one. A Wayland
    // platform named by the option gives way as one named by the environment does.
    platform_ = DefaultPlatform().toLocal8Bit();
    const int nameAt = platformNameAt(argc, argv);
    if (!platform_.isEmpty() && nameAt > 0 &&
        GivesWay(QString::fromLocal8Bit(arguments_[std::size_t(nameAt)]))) {
        arguments_[std::size_t(nameAt)] = platform_.data();
    } else if (!platform_.isEmpty() && nameAt == 0 && !PlatformChosen(QString())) {
        arguments_.insert(arguments_.begin() + 1, platform_.data());
        arguments_.insert(arguments_.begin() + 1, platformOption);
    }
    // The program takes no text: keys only move and choose. An input method would have nothing to
    // compose, and on X11 the toolkit's default one reads the locale's whole compose table at the
    // first key press, a stall the player feels on the first answer.
    qputenv("QT_IM_MODULE", "none");
    // The game is worked by clicks and keys, which the X server's core input gives as they are
    // (a touch comes as a click). The extended input would cost a round trip to the server for
    // every window made, three in each question, and for every entry of the pointer into a
    // window, to follow touch points, tablets and smooth scrolling, which the game has no use for.
    qputenv("QT_XCB_NO_XI2", "1");
    // The toolkit's own event loop, not GLib's: a wait of the game is a poll with a timeout, and
    // GLib's loop adds its sources' preparing and checking to every one of them.
    qputenv("QT_NO_GLIB", "1");
    detail::KeepAccessibleForLateScreenReaders();
    argumentCount_ = int(arguments_.size());
    arguments_.push_back(nullptr);
    application_ = std::make_unique<QApplication>(argumentCount_, arguments_.data());
    // Reading the installed fonts is the largest part of a start. The font database may be used
    // from any thread, so the read runs beside the building of the first windows, and the first
    // text measured waits for it.
    fontDatabaseReader_ = std::thread([] { QFontDatabase::families(); });
    ConfigureApplication(*application_);
    detail::FollowScreenReader();
    EndOnTerminationRequests();
}

Application::~Application() {
    fontDatabaseReader_.join();
}

// Every picture is drawn by one device-pixel rule that is exact at any ratio, so nothing is
// gained by rounding the ratio; rounding it would leave the logical DPI at 144 on a desktop set
// to 144 DPI, and the game would measure its windows at 10 twips per pixel, half as large again
// as their pictures.
void ChooseScalePolicy() {
    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

namespace {

// Measured from the primary screen's top, as every place of the game is.
int workAreaBottom() {
    const Screen::Area primary = Screen::Primary();
    return primary.workArea.top() + primary.workArea.height() - primary.geometry.top();
}

} // namespace

void ConfigureApplication(QApplication& application) {
    // Before anything measures the screen or shows a window.
    detail::OpenNativeDesktop(application);
    win32::ConnectWindowSystem({&ServeWindowSystem, &workAreaBottom});
    detail::InstallFormAccessibility();
    application.setApplicationName(QString::fromLatin1(Product::Title));
    application.setApplicationVersion(QString::fromLatin1(Product::Version));
    application.setQuitOnLastWindowClosed(false);
    application.setFont(UiFont(9.0));
}

} // namespace forms
