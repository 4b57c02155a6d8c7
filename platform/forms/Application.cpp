#include "platform/forms/Application.h"

#include "platform/forms/Fonts.h"

#include <cstring>

namespace forms {
namespace {

bool choosesPlatform(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

char platformOption[] = "-platform";
char preferX11[] = "xcb;wayland";

} // namespace

Application::Application(int& argc, char** argv) {
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    arguments_.assign(argv, argv + argc);
#if defined(Q_OS_LINUX)
    if (!choosesPlatform(argc, argv)) {
        arguments_.insert(arguments_.begin() + 1, preferX11);
        arguments_.insert(arguments_.begin() + 1, platformOption);
    }
#endif
    argumentCount_ = int(arguments_.size());
    arguments_.push_back(nullptr);
    application_ = std::make_unique<QApplication>(argumentCount_, arguments_.data());
    ConfigureApplication(*application_);
}

Application::~Application() = default;

void ConfigureApplication(QApplication& application) {
    application.setApplicationName(QStringLiteral("ZIVO"));
    application.setApplicationVersion(QStringLiteral("1.00"));
    application.setQuitOnLastWindowClosed(false);
    application.setFont(UiFont(9.0));
}

} // namespace forms
