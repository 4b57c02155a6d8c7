#pragma once
// The desktop where the program speaks to no window system itself (Qt's offscreen platform,
// Windows, any platform but X11, or a build without the X11 room): every picture is painted by
// the toolkit, the outline is the toolkit's mask, and the requests that only the window system
// could answer are not made.

#include "platform/forms/NativeDesktop.h"
#include "platform/forms/NativeFrame.h"

namespace forms::detail {

// The toolkit's own frame: it puts no picture itself, so the toolkit paints them all.
class ToolkitFrame final : public NativeFrame {
public:
    void SetOutline(QWidget& window, const QRegion& outline) override;
    void BeginStep(QWidget&) override {}
    void EndStep() override {}
    bool PutsPictures() const override { return false; }
    bool PutPixels(QWidget&, const QImage&, const QPoint&) override { return false; }
    bool PutWholePicture(QWidget&, const QImage&, const QPoint&) override { return false; }
    bool ExposuresAnswered(const QWidget&) const override { return false; }
};

class ToolkitDesktop final : public NativeDesktop {
public:
    NativeFrame& Frame() override { return frame_; }
    void KeepOutOfTaskbar(QWidget&) override {}
    void KeepContentsWhenCovered(QWidget&) override {}
    bool IsRepeatedKeyPress(quint32, quint64) const override { return false; }
    // The toolkit's available geometry is the only reading there is.
    std::optional<WindowManagerAreas> PublishedAreas() override { return std::nullopt; }
    void AfterClosedWindowsAreLetGo(std::function<void()> work) override { work(); }
    void Flush() override {}

private:
    ToolkitFrame frame_;
};

} // namespace forms::detail
