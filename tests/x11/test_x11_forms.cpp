// Forms on a real X server: however a form is shown, the window manager is asked to keep it out
// of the taskbar and the pager before it is mapped, and its picture is on the screen, also after
// another window has covered it.

#include "tests/x11/XSession.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace x11test;

namespace {

// A private X server with one connection to it, and the form shower started on it.
class RealXServerForms : public testing::Test {
protected:
    void SetUp() override {
        if (!IsInstalled("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        char folder[] = "/tmp/zivo-x11-forms.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        work = folder;
        std::string error;
        ASSERT_TRUE(server.Start(work, QSize(640, 480), error)) << error;
        x = std::make_unique<XConnection>(server.Display());
        ASSERT_TRUE(x->Connected());
    }

    void TearDown() override {
        if (work.empty())
            return;
        shower.Stop();
        x.reset();
        server.Stop();
        if (!HasFailure())
            std::filesystem::remove_all(work);
        else
            std::cout << "The logs are in " << work << "\n";
    }

    void StartShower(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {ZIVO_FORM_SHOWER};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(shower.Start(command,
                                 {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb",
                                  "DBUS_SESSION_BUS_ADDRESS=disabled:"},
                                 work / "shower.log"));
    }

    std::filesystem::path work;
    PrivateXServer server;
    std::unique_ptr<XConnection> x;
    ChildProcess shower;
};

TEST_F(RealXServerForms, EveryWayOfShowingAFormKeepsItOutOfTheTaskbarAndPaintsIt) {
    StartShower({});

    const char* const captions[] = {"shown by Show", "shown by SetVisible", "shown by show()"};
    const auto viewable = [&](const std::string& caption) {
        for (const WindowInfo& window : x->ClientWindows())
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
        const std::vector<std::uint32_t> states = x->Property32(window.id, "_NET_WM_STATE");
        for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_EQ(std::count(states.begin(), states.end(), x->Atom(state)), 1) << state;
        // Blue when shown, orange a moment later.
        const QRgb orange = qRgb(255, 128, 0);
        EXPECT_TRUE(WaitUntil(
            [&] { return x->Screenshot().pixel(window.geometry.center()) == orange; }, 5s))
            << "the form's picture is not on the screen";
    }

    // A window laid over the forms and taken away again: each form shows its picture at once,
    // not what its window buffer held.
    const xcb_window_t cover = xcb_generate_id(x->Raw());
    const std::uint32_t coverValues[] = {0x000000, 1};
    xcb_create_window(x->Raw(), XCB_COPY_FROM_PARENT, cover, x->Root(), 0, 0, 640, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, coverValues);
    xcb_map_window(x->Raw(), cover);
    xcb_flush(x->Raw());
    for (const char* caption : captions) {
        const WindowInfo window = *viewable(caption);
        EXPECT_TRUE(WaitUntil(
            [&] { return x->Screenshot().pixel(window.geometry.center()) == qRgb(0, 0, 0); }, 5s))
            << "the cover is not over " << caption;
    }
    xcb_destroy_window(x->Raw(), cover);
    xcb_flush(x->Raw());
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        const WindowInfo window = *viewable(caption);
        EXPECT_TRUE(WaitUntil(
            [&] {
                const QImage screen = x->Screenshot();
                return screen.pixel(window.geometry.topLeft() + QPoint(1, 1)) ==
                           qRgb(255, 128, 0) &&
                       screen.pixel(window.geometry.center()) == qRgb(255, 128, 0);
            },
            5s))
            << "the form uncovered does not show its picture";
    }
}

// A picture hidden while the next is built stays on the screen until that one is mapped: the
// screen never shows neither for the time the building takes.
TEST_F(RealXServerForms, AHiddenPictureGivesWayToTheNextInOneStep) {
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x->Raw(), x->Root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x->Raw());
    StartShower({"handover"});

    // Maps and unmaps as the server reports them, timed as they arrive: no request is made
    // meanwhile, which would wait while the program holds the server.
    struct Seen {
        std::uint8_t type;
        xcb_window_t window;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Seen> seen;
    std::optional<xcb_window_t> before, after;
    const auto name = [&](xcb_window_t window) {
        const std::optional<WindowInfo> info = x->Window(window);
        return info ? info->name : std::string();
    };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!after && std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_wait_for_event(x->Raw());
        ASSERT_NE(event, nullptr);
        const std::uint8_t type = event->response_type;
        if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            const xcb_window_t window =
                type == XCB_MAP_NOTIFY ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window
                                       : reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
            seen.push_back({type, window, std::chrono::steady_clock::now()});
            // The first map is the picture before; once it is gone, the next map is the one after.
            if (type == XCB_MAP_NOTIFY && !before)
                before = window;
            else if (type == XCB_MAP_NOTIFY && window != *before)
                after = window;
        }
        std::free(event);
    }
    ASSERT_TRUE(before && after) << "the two pictures were not both shown";
    EXPECT_EQ(name(*after), "after");
    const auto at = [&](std::uint8_t type, xcb_window_t window) {
        for (const Seen& event : seen)
            if (event.type == type && event.window == window)
                return std::optional(event.at);
        return std::optional<std::chrono::steady_clock::time_point>();
    };
    const auto gone = at(XCB_UNMAP_NOTIFY, *before);
    ASSERT_TRUE(gone) << "the picture before was not hidden";
    const auto shown = at(XCB_MAP_NOTIFY, *after);
    EXPECT_LE(*gone, *shown) << "the picture after came before the one before had gone";
    const double gap = std::chrono::duration<double, std::milli>(*shown - *gone).count();
    EXPECT_LT(gap, 20.0) << "the screen showed neither picture while the next was built";
}

} // namespace
