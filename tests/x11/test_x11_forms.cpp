// Forms on a real X server: however a form is shown, the window manager is asked to keep it out
// of the taskbar and the pager before it is mapped, and its picture is on the screen.

#include "tests/x11/XSession.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

using namespace x11test;

namespace {

TEST(RealXServerForms, EveryWayOfShowingAFormKeepsItOutOfTheTaskbarAndPaintsIt) {
    if (!IsInstalled("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    char folder[] = "/tmp/zivo-x11-forms.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path work = folder;
    PrivateXServer server;
    std::string error;
    ASSERT_TRUE(server.Start(work, QSize(640, 480), error)) << error;
    XConnection x(server.Display());
    ASSERT_TRUE(x.Connected());
    ChildProcess shower;
    ASSERT_TRUE(shower.Start({ZIVO_FORM_SHOWER},
                             {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb"},
                             work / "shower.log"));

    const char* const captions[] = {"shown by Show", "shown by SetVisible", "shown by show()"};
    const auto viewable = [&](const std::string& caption) {
        for (const WindowInfo& window : x.ClientWindows())
            if (window.name == caption && window.viewable)
                return std::optional<WindowInfo>(window);
        return std::optional<WindowInfo>();
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            return std::all_of(std::begin(captions), std::end(captions),
                               [&](const char* caption) { return bool(viewable(caption)); });
        },
        10s))
        << "the three forms did not all appear";

    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        const WindowInfo window = *viewable(caption);
        const std::vector<std::uint32_t> states = x.Property32(window.id, "_NET_WM_STATE");
        for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_EQ(std::count(states.begin(), states.end(), x.Atom(state)), 1) << state;
        const QRgb blue = qRgb(0, 128, 255);
        EXPECT_TRUE(
            WaitUntil([&] { return x.Screenshot().pixel(window.geometry.center()) == blue; }, 5s))
            << "the form's picture is not on the screen";
    }

    shower.Stop();
    server.Stop();
    if (!testing::Test::HasFailure())
        std::filesystem::remove_all(work);
    else
        std::cout << "The logs are in " << work << "\n";
}

} // namespace
