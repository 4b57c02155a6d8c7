#pragma once
// The step that shows, hides and changes a top-level window on the screen.
//
// A shown window changes its place, its outline and its picture in one step. The game sets them
// one after another (size, outline, then picture), and the toolkit would send each to the display
// server at its next flush, so the screen could show the old picture in the new outline, or the
// old one cut by the new size, for an event pass. A shown window therefore holds a new place and
// outline, and hands them on with its new picture at the next commit, in one step of the native
// frame that the display shows whole. A hidden window has no frame to keep whole and takes them
// at once.
//
// A window made visible is held too: it is mapped at the next commit, with its first outline and
// picture. A window that puts its own pictures (see ownsPictures) and is hidden stays on the
// screen until the next window is mapped, and leaves it in the same step: the game hides one
// picture and builds the next (the line-up gives way to smoke), and the screen would show
// neither for as long as that takes. It leaves when the program next waits, or after a frame of
// the screen if no window is mapped before.

#include <QImage>
#include <QRect>
#include <QRegion>

#include <optional>

class QEvent;
class QPainter;
class QWidget;

namespace forms {

class WindowStep {
public:
    // What the step needs of the window it serves.
    class Window {
    public:
        virtual QWidget& widget() = 0;
        // The toolkit's own calls, with nothing held.
        virtual void mapNow(bool visible) = 0;
        virtual void placeNow(const QRect& pixels) = 0;
        // Whether the window stands at `pixels` already, on the device rows they ask for.
        virtual bool standsAt(const QRect& pixels) const = 0;
        virtual void shapeNow(const QRegion* shape) = 0;
        // The drawing surface takes the size of the window's placement.
        virtual void resizeImage() = 0;
        // Borderless, with no control standing in it: it shows its persistent image alone.
        virtual bool showsImageAlone() const = 0;
        // Neither unloaded nor shown modal.
        virtual bool mayHoldHide() const = 0;
        // The box of the outline within the window, in its logical pixels.
        virtual QRect outlineBox() const = 0;
        // The outline itself (empty: none).
        virtual QRegion outlineShape() const = 0;
        virtual void paintImage(QPainter& painter, const QRect& area) const = 0;

    protected:
        ~Window() = default;
    };

    enum class Hold {
        None,
        Show, // made visible, mapped at the next commit
        Hide, // hidden, still on the screen until the next window is mapped
    };

    explicit WindowStep(Window& window);
    ~WindowStep();
    WindowStep(const WindowStep&) = delete;
    WindowStep& operator=(const WindowStep&) = delete;

    Hold hold() const { return hold_; }
    // Visible as the game set it: true while a show is held, false while a hide is.
    bool visibleAsSet() const;

    void setVisible(bool visible);
    // Raises the window now, or at the commit that maps it.
    void raise();
    // The place the window stands at, or will at the next commit.
    QRect placement(const QRect& current) const;
    void place(const QRect& pixels);
    void applyShape(const QRegion* shape);
    // The persistent image changed: false when the toolkit is to paint the area itself.
    bool imageChanged();
    // Hands on what is held, in one step.
    void commit();
    // The window system asks for the window's picture again: true when the step answered.
    bool answerExpose();
    // The window is unloaded: nothing is held any more, and it is hidden at once.
    void drop();

    static bool IsCommit(const QEvent* event);
    // Takes the pictures hidden a moment ago off the screen now: the program is about to wait.
    static void FinishHeldHides();

private:
    bool holdsChanges() const;
    bool holdsHide();
    void finishHide();
    void applyHeldChanges();
    void requestCommit();
    // Decides who puts the window's pictures from now on, and returns whether the window puts
    // them itself: a borderless window with no control standing in it shows nothing but its
    // persistent image, so it puts its pictures straight onto its native window (no painting
    // through the toolkit, no transfer through its window buffer, and no round trip to the
    // display server before each picture). When a control comes to stand in it, the toolkit takes
    // over and paints its window buffer again whole.
    bool decideOwnPictures();
    bool putFrame(const QRect& area);
    // Puts the window's whole picture, or only the band that changed since the last whole
    // picture when the window has shown that one ever since: the pixels that differ and those
    // the outline takes in.
    bool putWholePicture(const QImage& pixels, const QPoint& at);
    // The window's pixels are gone (it was unmapped) or were put in part: the next picture goes
    // whole.
    void forgetPicture();

    Window& window_;
    Hold hold_ = Hold::None;
    bool raiseHeld_ = false;
    // A new picture waits for the next commit.
    bool picturePending_ = false;
    bool ownPictures_ = false;
    std::optional<QRect> heldPlace_;
    std::optional<std::optional<QRegion>> heldShape_;
    // The last whole picture put on the window while it stayed mapped, in device pixels.
    QImage shownPicture_;
    QRect shownArea_;
    QRegion shownOutline_;
};

} // namespace forms
