#pragma once
// The primary screen as the game measures it: twips per logical pixel (15, those of the pictures
// at every device pixel ratio), its size in twips, and where it and its work area lie on the
// desktop. Every place the game computes is relative to the primary screen's top-left corner.

#include <QRect>

#include <functional>
#include <optional>
#include <vector>

namespace forms::Screen {

float TwipsPerPixelX();
float TwipsPerPixelY();
float Width();
// Device pixels per logical pixel, as the desktop's DPI gives it: whole (1, 2, 3) or fractional
// (1.25 at 120 DPI, 1.5 at 144), or as the user's scale settings round or turn it off.
double DevicePixelRatio();
// The toolkit's logical DPI, by which it turns points into logical pixels: 96, unless the user's
// scale settings leave part of the desktop's DPI out of the ratio.
int LogicalDotsPerInch();

// The primary screen's geometry and work area, in logical pixels of the desktop, and the work
// area in the root window's device pixels where the window manager publishes it (else empty).
struct Area {
    QRect geometry;
    QRect workArea;
    QRect deviceWorkArea = QRect();
    bool operator==(const Area&) const = default;
};

// What the primary screen measures now. While there is no screen at all (the last one was just
// removed), the last measure stands, so that windows keep their places until a screen returns.
Area Primary();

// Where the primary screen's measures come from; nullopt means "no screen". Tests install a
// source to arrange screens as they need; an empty function restores the window system's own.
using AreaSource = std::function<std::optional<Area>()>;
void SetAreaSource(AreaSource source);

// The desktop's monitors now, in its pixels (none while there is no screen at all), whatever
// hold stands.
std::vector<QRect> Monitors();

// Where the monitors come from. With an area source and no monitor source, the primary screen
// that the area source gives is the only monitor; an empty function restores the window
// system's own.
using MonitorSource = std::function<std::vector<QRect>()>;
void SetMonitorSource(MonitorSource source);

// Whether the screen that `area` measured still lies whole on one of the monitors: not when it
// has shrunk (a smaller resolution or frame buffer) or its monitor was unplugged. While there
// is no monitor at all there is nowhere else to be, and it counts as there.
bool StillOnAMonitor(const Area& area);

// While one stands, the primary screen measures as it did when the hold began, whatever the
// desktop does meanwhile: the windows of a piece of work that began there finish there.
class AreaHold {
public:
    explicit AreaHold(const Area& area);
    ~AreaHold();
    AreaHold(const AreaHold&) = delete;
    AreaHold& operator=(const AreaHold&) = delete;

private:
    std::optional<Area> outer_;
};

} // namespace forms::Screen
