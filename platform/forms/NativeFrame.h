#pragma once
// A window's frame on the window system: its shape in device pixels, pixels put straight onto
// it, and steps that other programs of the display see whole.

class QImage;
class QPoint;
class QRegion;
class QWidget;

namespace forms::detail {

// At a fractional device pixel ratio the toolkit rounds each rectangle of a window's outline on
// its own, so the outline it sends can miss or add a device pixel along an edge. This sends the
// outline again, mapped to device pixels as the window's pictures are. Does nothing at a
// whole-number ratio, for an empty outline, or where there is no such request to make.
void MatchDeviceShape(QWidget* window, const QRegion& outline);

// While one lives, the display server handles the requests of no other program, so that a step
// of several requests (a new place, a new outline, the new picture) is seen whole or not at all.
// Nested steps share the outer one. Does nothing where there is no such request to make.
class WholeStep {
public:
    explicit WholeStep(QWidget* window);
    ~WholeStep();
    WholeStep(const WholeStep&) = delete;
    WholeStep& operator=(const WholeStep&) = delete;

private:
    bool grabbed_ = false;
};

// Puts device pixels onto a mapped window at once, ahead of the toolkit's own paint, so that a
// window newly mapped shows its picture in the same step. Returns whether it could.
bool PutDevicePixels(QWidget* window, const QImage& pixels, const QPoint& at);

// Puts the whole picture of a window that shows nothing else, as PutDevicePixels does. The
// window system's requests to show the window again that it made before this picture (for an
// outline that grew in the same step) are answered by it, and are dropped unread once the toolkit
// has seen the window shown; a request made later (the window uncovered) still comes through.
bool PutWholePicture(QWidget* window, const QImage& pixels, const QPoint& at);

// Whether the latest expose of the window that came through (its first after a map) was made
// before its latest whole picture, which then shows what it asked for.
bool ExposuresAnswered(const QWidget* window);

} // namespace forms::detail
