#pragma once
// A top-level window's frame on the window system, as the window step (WindowStep.h) sees it:
// its outline, pixels put straight onto it, steps that other programs of the display see whole,
// and the exposes its pictures already answer. The program uses the X11 frame on X11 and a frame
// that leaves every picture to the toolkit elsewhere; tests put in a fake that keeps what it was
// given.

#include <memory>

class QImage;
class QPoint;
class QRegion;
class QWidget;

namespace forms {

class NativeFrame {
public:
    virtual ~NativeFrame() = default;

    // Cuts the window to outline, in its logical pixels (empty: no outline).
    virtual void SetOutline(QWidget& window, const QRegion& outline) = 0;

    // While a step is open the display server handles the requests of no other program, so that
    // a new place, a new outline and the new picture are seen whole or not at all. Steps nest: the
    // outer one counts.
    virtual void BeginStep(QWidget& window) = 0;
    virtual void EndStep() = 0;

    // Whether pictures can go straight onto windows at all; when not, the toolkit paints them.
    virtual bool PutsPictures() const = 0;
    // Puts device pixels onto a mapped window at once, ahead of the toolkit's own paint. Returns
    // whether it could.
    virtual bool PutPixels(QWidget& window, const QImage& pixels, const QPoint& at) = 0;
    // Puts the whole picture of a window that shows nothing else, as PutPixels does. The exposes
    // the window system made before this picture are answered by it.
    virtual bool PutWholePicture(QWidget& window, const QImage& pixels, const QPoint& at) = 0;
    // Whether the latest expose of the window that came through was made before its latest whole
    // picture, which then shows what it asked for.
    virtual bool ExposuresAnswered(const QWidget& window) const = 0;
    // Moves a top-level window's top edge onto device row `deviceTop` of the screen, a row the
    // toolkit's logical places cannot reach (TaskbarRows.h); the toolkit's next place for the
    // window undoes it. Where a frame cannot, the toolkit's row stands.
    virtual void StandOnDeviceRow(QWidget& window, int deviceTop) {
        (void)window;
        (void)deviceTop;
    }
    // Whether a window that comes and goes is worth keeping for its next use (SpareForms.h):
    // where making a native window costs requests to a display server.
    virtual bool KeepsWindows() const { return false; }
};

// The frame in use: the one given to UseNativeFrame, or the window system's own (the current
// desktop's, NativeDesktop.h).
NativeFrame& CurrentNativeFrame();
// Replaces the frame in use (tests put a fake here before any window is shown).
void UseNativeFrame(std::unique_ptr<NativeFrame> frame);

// A step of the frame in use, open while this lives.
class WholeStep {
public:
    explicit WholeStep(QWidget& window) { CurrentNativeFrame().BeginStep(window); }
    ~WholeStep() { CurrentNativeFrame().EndStep(); }
    WholeStep(const WholeStep&) = delete;
    WholeStep& operator=(const WholeStep&) = delete;
};

} // namespace forms
