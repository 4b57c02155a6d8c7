// The primary monitor's work area from what the window manager publishes: its work area for the
// whole desktop and the struts of dock windows, on layouts of one to three monitors.

#include "platform/forms/WorkArea.h"

#include "platform/win32/DevicePixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

using forms::detail::LogicalArea;
using forms::detail::PrimaryWorkArea;
using forms::detail::Strut;
using forms::detail::WindowManagerAreas;

namespace {

// A dock along the bottom edge of the desktop, `height` pixels above the root's bottom, over
// the columns `first` to `last`.
Strut bottomDock(int height, int first, int last) {
    Strut strut;
    strut.bottom = height;
    strut.bottomStartX = first;
    strut.bottomEndX = last;
    return strut;
}
Strut leftDock(int width, int first, int last) {
    Strut strut;
    strut.left = width;
    strut.leftStartY = first;
    strut.leftEndY = last;
    return strut;
}
// A dock whose own window stands at `window`, in root pixels.
Strut placed(Strut strut, const QRect& window) {
    strut.window = window;
    return strut;
}
Strut topDock(int height, int first, int last) {
    Strut strut;
    strut.top = height;
    strut.topStartX = first;
    strut.topEndX = last;
    return strut;
}

struct LayoutCase {
    const char* name;
    std::vector<QRect> monitors;
    int primary;
    std::optional<QRect> workArea;
    std::vector<Strut> struts;
    QRect expected;
};
void PrintTo(const LayoutCase& row, std::ostream* out) {
    *out << row.name;
}

class MonitorLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(MonitorLayout, ThePrimaryMonitorsWorkAreaLeavesOutWhatItsDocksReserve) {
    const LayoutCase& row = GetParam();
    QRect root;
    for (const QRect& monitor : row.monitors)
        root |= monitor;
    const WindowManagerAreas published{root, row.workArea, row.struts};
    EXPECT_EQ(PrimaryWorkArea(row.monitors[std::size_t(row.primary)], published), row.expected);
}

const QRect HdLeft(0, 0, 1920, 1080);
const QRect HdRight(1920, 0, 1920, 1080);

INSTANTIATE_TEST_SUITE_P(
    Layouts, MonitorLayout,
    testing::Values(
        LayoutCase{
            "OneMonitorWorkAreaOnly", {HdLeft}, 0, QRect(0, 0, 1920, 1050), {}, {0, 0, 1920, 1050}},
        LayoutCase{"OneMonitorNothingPublished", {HdLeft}, 0, std::nullopt, {}, HdLeft},
        // A window manager that publishes one rectangle for the whole desktop.
        LayoutCase{"LeftPrimaryDesktopWideWorkArea",
                   {HdLeft, HdRight},
                   0,
                   QRect(0, 0, 3840, 1050),
                   {},
                   {0, 0, 1920, 1050}},
        LayoutCase{"RightPrimaryDesktopWideWorkArea",
                   {HdLeft, HdRight},
                   1,
                   QRect(0, 0, 3840, 1050),
                   {},
                   {1920, 0, 1920, 1050}},
        // The work area is the whole desktop; the dock alone says where the taskbar is.
        LayoutCase{"LeftPrimaryDockOnIt",
                   {HdLeft, HdRight},
                   0,
                   QRect(0, 0, 3840, 1080),
                   {bottomDock(30, 0, 1919)},
                   {0, 0, 1920, 1050}},
        LayoutCase{"RightPrimaryDockOnIt",
                   {HdLeft, HdRight},
                   1,
                   std::nullopt,
                   {bottomDock(30, 1920, 3839)},
                   {1920, 0, 1920, 1050}},
        LayoutCase{"DockOnTheOtherMonitorOnly",
                   {HdLeft, HdRight},
                   0,
                   std::nullopt,
                   {bottomDock(40, 1920, 3839)},
                   HdLeft},
        // A shorter primary: its dock's strut counts from the desktop's bottom, 312 rows lower.
        LayoutCase{"ShorterPrimaryRightOfATallerOne",
                   {HdLeft, QRect(1920, 0, 1366, 768)},
                   1,
                   QRect(0, 0, 3286, 1080),
                   {bottomDock(342, 1920, 3285)},
                   {1920, 0, 1366, 738}},
        LayoutCase{"TallerPrimaryLeftOfAShorterOne",
                   {QRect(0, 0, 1920, 1200), HdRight},
                   0,
                   QRect(0, 0, 3840, 1170),
                   {bottomDock(30, 0, 1919)},
                   {0, 0, 1920, 1170}},
        LayoutCase{"OffsetPrimary",
                   {HdLeft, QRect(1920, 56, 1280, 1024)},
                   1,
                   std::nullopt,
                   {bottomDock(30, 1920, 3199)},
                   {1920, 56, 1280, 994}},
        LayoutCase{"PrimaryBelowAnother",
                   {HdLeft, QRect(0, 1080, 1920, 1080)},
                   1,
                   QRect(0, 0, 1920, 2130),
                   {bottomDock(30, 0, 1919)},
                   {0, 1080, 1920, 1050}},
        LayoutCase{"PrimaryAboveAnotherDockAtTheDesktopsBottom",
                   {HdLeft, QRect(0, 1080, 1920, 1080)},
                   0,
                   QRect(0, 0, 1920, 2130),
                   {bottomDock(30, 0, 1919)},
                   HdLeft},
        LayoutCase{"PrimaryAboveAnotherDockAtItsTop",
                   {QRect(0, 1080, 1920, 1080), HdLeft},
                   1,
                   std::nullopt,
                   {topDock(32, 0, 1919)},
                   {0, 32, 1920, 1048}},
        // IceWM puts its taskbar at the bottom of the primary monitor, but counts its strut
        // (0, 0, 0, 26) from the bottom of the whole desktop, on the monitor below: the taskbar's
        // window says where it is. The figures used to stand over its 26 rows.
        LayoutCase{"IceWmTaskbarOnAPrimaryAboveAnother",
                   {HdLeft, QRect(0, 1080, 1920, 1080)},
                   0,
                   QRect(0, 0, 1920, 2134),
                   {placed(Strut::WholeEdges(0, 0, 0, 26), QRect(0, 1054, 1920, 26))},
                   {0, 0, 1920, 1054}},
        LayoutCase{"DockWindowAtTheDesktopsBottomBelowThePrimary",
                   {HdLeft, QRect(0, 1080, 1920, 1080)},
                   0,
                   QRect(0, 0, 1920, 2134),
                   {placed(Strut::WholeEdges(0, 0, 0, 26), QRect(0, 2134, 1920, 26))},
                   HdLeft},
        // A strut that reserves more than its window covers keeps what it reserves.
        LayoutCase{"StrutBeyondItsWindow",
                   {HdLeft},
                   0,
                   std::nullopt,
                   {placed(bottomDock(60, 0, 1919), QRect(0, 1050, 1920, 30))},
                   {0, 0, 1920, 1020}},
        LayoutCase{"DockWindowOnTheLeftOfThePrimaryStrutFromTheDesktopsLeft",
                   {HdLeft, HdRight},
                   1,
                   std::nullopt,
                   {placed(leftDock(48, 0, 1079), QRect(1920, 0, 48, 1080))},
                   {1968, 0, 1872, 1080}},
        // The outer monitors are 360 rows shorter than the desktop: their docks reserve that too.
        LayoutCase{"ThreeMonitorsMiddlePrimary",
                   {HdLeft, QRect(1920, 0, 2560, 1440), QRect(4480, 0, 1920, 1080)},
                   1,
                   std::nullopt,
                   {bottomDock(390, 0, 1919), bottomDock(36, 1920, 4479)},
                   {1920, 0, 2560, 1404}},
        LayoutCase{"ThreeMonitorsLeftPrimary",
                   {HdLeft, QRect(1920, 0, 2560, 1440), QRect(4480, 0, 1920, 1080)},
                   0,
                   std::nullopt,
                   {bottomDock(390, 0, 1919), bottomDock(36, 1920, 4479)},
                   {0, 0, 1920, 1050}},
        LayoutCase{"ThreeMonitorsRightPrimaryNoDockOnIt",
                   {HdLeft, QRect(1920, 0, 2560, 1440), QRect(4480, 0, 1920, 1080)},
                   2,
                   std::nullopt,
                   {bottomDock(390, 0, 1919), bottomDock(36, 1920, 4479)},
                   {4480, 0, 1920, 1080}},
        LayoutCase{"DockOnTheLeftOfThePrimary",
                   {HdLeft, HdRight},
                   0,
                   std::nullopt,
                   {leftDock(48, 0, 1079)},
                   {48, 0, 1872, 1080}},
        LayoutCase{"DockOnTheDesktopsLeftPrimaryOnTheRight",
                   {HdLeft, HdRight},
                   1,
                   std::nullopt,
                   {leftDock(48, 0, 1079)},
                   HdRight},
        // The older strut reserves an edge along its whole length, on every monitor there.
        LayoutCase{"WholeEdgeStrut",
                   {HdLeft, HdRight},
                   1,
                   std::nullopt,
                   {Strut::WholeEdges(0, 0, 0, 30)},
                   {1920, 0, 1920, 1050}},
        LayoutCase{"DockAndTaskbarOnOneEdgeTheTallerWins",
                   {HdLeft},
                   0,
                   QRect(0, 0, 1920, 1050),
                   {bottomDock(64, 0, 1919)},
                   {0, 0, 1920, 1016}},
        // Readings that would leave nothing of the monitor are not believed.
        LayoutCase{
            "WorkAreaOffThePrimary", {HdLeft, HdRight}, 1, QRect(0, 0, 1920, 1050), {}, HdRight},
        LayoutCase{"StrutOverTheWholeMonitor",
                   {HdLeft},
                   0,
                   std::nullopt,
                   {bottomDock(1080, 0, 1919)},
                   HdLeft}),
    [](const auto& info) { return std::string(info.param.name); });

// The work area in logical pixels: its bottom edge is the logical edge whose device edge lies
// nearest the taskbar's top edge (exactly on it when there is one), so the taskbar's first device
// row lies in one of the two logical rows beside that edge.
TEST(LogicalWorkArea, TheBottomEdgeIsTheLogicalEdgeNearestTheTaskbarsTop) {
    const QPoint origin(1920, 0);
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        for (int taskbar = 20; taskbar <= 40; ++taskbar) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", taskbar " << taskbar);
            const int deviceHeight = int(1080 * ratio);
            const int taskbarTop = deviceHeight - taskbar;
            const QRect device(origin, QSize(int(1920 * ratio), taskbarTop));
            const QRect logical = LogicalArea(device, origin, ratio);
            const int bottom = logical.bottom() + 1 - origin.y();
            const int offBy = std::abs(win32::DeviceEdge(bottom, ratio) - taskbarTop);
            // Of two edges as near, the upper one: the lower would stand the ninjas a row inside
            // the taskbar.
            EXPECT_LT(offBy, std::abs(win32::DeviceEdge(bottom - 1, ratio) - taskbarTop));
            EXPECT_LE(offBy, std::abs(win32::DeviceEdge(bottom + 1, ratio) - taskbarTop));
            EXPECT_LE(win32::DeviceEdge(bottom - 1, ratio), taskbarTop);
            EXPECT_GT(win32::DeviceEdge(bottom + 1, ratio), taskbarTop);
            EXPECT_EQ(logical.topLeft(), origin);
            EXPECT_EQ(logical.width(), 1920);
        }
    }
}

} // namespace
