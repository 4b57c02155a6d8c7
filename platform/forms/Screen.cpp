#include "platform/forms/Screen.h"

#include "platform/forms/NativeDesktop.h"
#include "platform/forms/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace forms::Screen {
namespace {

const QScreen* primary() {
    return QGuiApplication::primaryScreen();
}

constexpr float TwipsPerInch = 1440.0f;
// One picture pixel is one logical pixel at every device pixel ratio, and the windows are sized
// in twips of pictures at 96 dots per inch. The toolkit's logical DPI is 96 too, unless the
// user's scale settings leave part of the desktop's DPI out of the ratio (scaling turned off, or
// the ratio rounded to a whole number): measured by that DPI, every window would be larger or
// smaller than its picture.
constexpr float PictureDotsPerInch = 96.0f;

// The part of a monitor that the root window holds, in logical pixels. A frame buffer made
// smaller than its monitor (xrandr --fb) leaves the monitor as it was, larger than the root, and
// one that no output fits any more leaves the toolkit a screen of no size: what the root holds
// is what is shown. Empty where the monitor lies wholly off the root.
QRect onRoot(const QScreen& screen, const std::optional<detail::WindowManagerAreas>& published) {
    const QRect geometry = screen.geometry();
    if (!published || published->root.isEmpty())
        return geometry;
    const double ratio = screen.devicePixelRatio();
    if (geometry.isEmpty())
        return detail::LogicalArea(published->root, published->root.topLeft(), ratio);
    const QRect device = detail::DeviceArea(geometry, ratio) & published->root;
    return device.isEmpty() ? QRect() : detail::LogicalArea(device, geometry.topLeft(), ratio);
}

std::optional<Area> windowSystemArea() {
    const QScreen* screen = primary();
    if (screen == nullptr)
        return std::nullopt;
    const std::optional<detail::WindowManagerAreas> published =
        CurrentNativeDesktop().PublishedAreas();
    if (!published)
        return Area{screen->geometry(), screen->availableGeometry()};
    const QRect geometry = onRoot(*screen, published);
    const double ratio = screen->devicePixelRatio();
    const QRect device = detail::DeviceArea(geometry, ratio);
    const QRect deviceWorkArea = detail::PrimaryWorkArea(device, *published);
    return Area{geometry, detail::LogicalArea(deviceWorkArea, geometry.topLeft(), ratio),
                deviceWorkArea};
}

std::optional<Area>& heldArea() {
    static std::optional<Area> held;
    return held;
}

AreaSource& areaSource() {
    static AreaSource source;
    return source;
}

MonitorSource& monitorSource() {
    static MonitorSource source;
    return source;
}

std::vector<QRect> windowSystemMonitors() {
    const std::optional<detail::WindowManagerAreas> published =
        CurrentNativeDesktop().PublishedAreas();
    std::vector<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        if (const QRect shown = onRoot(*screen, published); !shown.isEmpty())
            monitors.push_back(shown);
    return monitors;
}

} // namespace

float TwipsPerPixelX() {
    return TwipsPerInch / PictureDotsPerInch;
}

float TwipsPerPixelY() {
    return TwipsPerInch / PictureDotsPerInch;
}

float Width() {
    return float(Primary().geometry.width()) * TwipsPerPixelX();
}

double DevicePixelRatio() {
    const QScreen* screen = primary();
    return screen ? screen->devicePixelRatio() : 1.0;
}

int LogicalDotsPerInch() {
    const QScreen* screen = primary();
    // Adding 0.5 before the cut rounds to the nearest whole number: 95.6 gives 96.
    return screen ? int(screen->logicalDotsPerInchY() + 0.5) : 96;
}

Area Primary() {
    if (heldArea())
        return *heldArea();
    // Stands in until the first valid measure arrives.
    static Area last{QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)};
    const std::optional<Area> now = areaSource() ? areaSource()() : windowSystemArea();
    if (now && now->geometry.isValid())
        last = *now;
    return last;
}

void SetAreaSource(AreaSource source) {
    areaSource() = std::move(source);
}

std::vector<QRect> Monitors() {
    if (monitorSource())
        return monitorSource()();
    if (!areaSource())
        return windowSystemMonitors();
    const std::optional<Area> primary = areaSource()();
    if (!primary || !primary->geometry.isValid())
        return {};
    return {primary->geometry};
}

void SetMonitorSource(MonitorSource source) {
    monitorSource() = std::move(source);
}

bool StillOnAMonitor(const Area& area) {
    const std::vector<QRect> monitors = Monitors();
    return monitors.empty() ||
           std::any_of(monitors.begin(), monitors.end(),
                       [&](const QRect& monitor) { return monitor.contains(area.geometry); });
}

// The earlier hold is saved before the body replaces it, so holds nest; they must end in reverse
// order.
AreaHold::AreaHold(const Area& area) : outer_(heldArea()) {
    heldArea() = area;
}

AreaHold::~AreaHold() {
    heldArea() = outer_;
}

} // namespace forms::Screen
