// Test entry point shared by every suite: the application object exists for the whole run,
// created with the same scale-factor policy as the game.
#include "platform/forms/Application.h"
#include "platform/forms/Process.h"

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/PrivateConfigHome.h"
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

QtMessageHandler passOn = nullptr;

// The offscreen platform warns of every call it leaves undone: window shapes, raise(), size hints
// and grabs, thousands of lines a suite. None says anything about the test; the rest pass on.
void dropOffscreenNotices(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    passOn(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing_support::UsePrivateConfigHome();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    forms::ChooseScalePolicy();
    QApplication application(argc, argv);
    forms::ConfigureApplication(application);
    // Windows are shown, hidden and changed by the program's own steps, onto a frame that keeps
    // what they put.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        passOn = qInstallMessageHandler(dropOffscreenNotices);
        forms::UseNativeFrame(std::make_unique<testing_support::FakeNativeFrame>());
    }
    // A message box would wait for a person; the tests read its text from the error output.
    forms::SetMessageBoxHandler([](const QString& text) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(text));
        std::fflush(stderr);
    });
    return RUN_ALL_TESTS();
}
