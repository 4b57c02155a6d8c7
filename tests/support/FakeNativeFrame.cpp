/*
 * Stands in for the screen by keeping an outline and a device-pixel picture per widget address.
 * Puts draw into the stored picture, which is resized to the window when the sizes differ, and
 * reading it back fills what was never put with a marker colour. Steps nest on a stack, and a
 * snapshot is taken when the outermost one ends, provided frames are kept.
 */
#include "tests/support/FakeNativeFrame.h"

#include <QPainter>

#include <cmath>

namespace testing_support {
namespace {

// Rounds up so a partly covered device pixel counts: a width of 101 at ratio 1.5 is 151.5 and
// gives 152.
QSize deviceSize(const QWidget& window) {
    const double ratio = window.devicePixelRatioF();
    return QSize(int(std::ceil(window.width() * ratio)), int(std::ceil(window.height() * ratio)));
}

} // namespace

FakeNativeFrame::Window& FakeNativeFrame::entry(const QWidget& window) {
    // Entries of destroyed widgets go first, because a new widget can get the same address and
    // would inherit the old outline and picture.
    std::erase_if(windows_, [](const auto& item) { return item.second.widget.isNull(); });
    Window& found = windows_[&window];
    found.widget = const_cast<QWidget*>(&window);
    return found;
}

// Being const, this can't drop a destroyed widget's entry, so it treats one as absent.
const FakeNativeFrame::Window* FakeNativeFrame::find(const QWidget& window) const {
    const auto found = windows_.find(&window);
    return found == windows_.end() || found->second.widget.isNull() ? nullptr : &found->second;
}

void FakeNativeFrame::SetOutline(QWidget& window, const QRegion& outline) {
    entry(window).outline = outline;
    // Tests read a window's shape through the toolkit's mask.
    if (outline.isEmpty())
        window.clearMask();
    else
        window.setMask(outline);
}

void FakeNativeFrame::BeginStep(QWidget& window) {
    open_.push_back(&window);
}

// The stack is popped even when frames aren't kept, so the depth stays right. With A begun, then
// B, the first end records nothing and the second records A.
void FakeNativeFrame::EndStep() {
    if (open_.empty())
        return;
    QWidget* window = open_.back();
    open_.pop_back();
    if (!open_.empty() || !keepFrames_)
        return;
    const Window& shown = entry(*window);
    frames_.push_back(
        {window, window->isVisible(), window->geometry(), shown.outline, Picture(*window)});
}

bool FakeNativeFrame::PutPixels(QWidget& window, const QImage& pixels, const QPoint& at) {
    if (!window.isVisible() || pixels.isNull())
        return false;
    Window& shown = entry(window);
    const QSize size = deviceSize(window);
    // Also runs when the window shrinks, which crops the old picture. Going from 100 to 120 pixels
    // wide leaves the right 20 columns Unput.
    if (shown.picture.size() != size) {
        // A window that grows shows nothing in its new pixels until they are put.
        QImage grown(size, QImage::Format_RGB32);
        grown.fill(Unput);
        QPainter painter(&grown);
        if (!shown.picture.isNull())
            painter.drawImage(0, 0, shown.picture);
        painter.end();
        shown.picture = grown;
    }
    QImage device = pixels.convertToFormat(QImage::Format_RGB32);
    // At ratio 1 the image lands pixel for pixel at a device position; a ratio of 2 would draw it
    // at half size.
    device.setDevicePixelRatio(1);
    QPainter painter(&shown.picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(at, device);
    return true;
}

bool FakeNativeFrame::PutWholePicture(QWidget& window, const QImage& pixels, const QPoint& at) {
    return PutPixels(window, pixels, at);
}

QImage FakeNativeFrame::Picture(const QWidget& window) const {
    const Window* shown = find(window);
    if (!window.isVisible())
        return QImage();
    // A picture of an outdated size is fitted into a temporary image; the stored one changes at
    // the next put.
    if (shown == nullptr || shown->picture.size() != deviceSize(window)) {
        QImage nothing(deviceSize(window), QImage::Format_RGB32);
        nothing.fill(Unput);
        if (shown != nullptr && !shown->picture.isNull()) {
            QPainter painter(&nothing);
            painter.drawImage(0, 0, shown->picture);
        }
        return nothing;
    }
    return shown->picture;
}

QRegion FakeNativeFrame::Outline(const QWidget& window) const {
    const Window* shown = find(window);
    return shown != nullptr ? shown->outline : QRegion();
}

// Keeps the picture's size, so a later partial put leaves the rest visibly Unput.
void FakeNativeFrame::Cover(const QWidget& window) {
    Window& shown = entry(window);
    if (!shown.picture.isNull())
        shown.picture.fill(Unput);
}

// The reference cast throws std::bad_cast when another kind of frame is in use.
FakeNativeFrame& Frame() {
    return dynamic_cast<FakeNativeFrame&>(forms::CurrentNativeFrame());
}

QImage Painted(QWidget& window) {
    const double ratio = window.devicePixelRatioF();
    // At least one pixel, since a painter can't open on an empty image.
    QImage pixels(deviceSize(window).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    pixels.fill(FakeNativeFrame::Unput);
    pixels.setDevicePixelRatio(ratio);
    // Passing IgnoreMask alone replaces the default flags, so neither child widgets nor the window
    // background are drawn, and areas outside the mask are painted too.
    window.render(&pixels, QPoint(), QRegion(), QWidget::IgnoreMask);
    pixels.setDevicePixelRatio(1);
    return pixels;
}

} // namespace testing_support
