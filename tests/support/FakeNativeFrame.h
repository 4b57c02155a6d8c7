#pragma once
// A native frame that keeps what the window step gives it, so that in-process tests see what the
// player would: when a window is mapped, with which place, outline and picture, and which of
// these changed together. The test main puts it in use on the offscreen platform.

#include "platform/forms/NativeFrame.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <map>
#include <vector>

namespace testing_support {

class FakeNativeFrame : public forms::NativeFrame {
public:
    // What a window showed at the end of a step.
    struct Frame {
        const QWidget* window = nullptr;
        bool mapped = false;
        QRect geometry;
        QRegion outline;
        QImage picture; // device pixels
    };

    void SetOutline(QWidget& window, const QRegion& outline) override;
    void BeginStep(QWidget& window) override;
    void EndStep() override;
    bool PutsPictures() const override { return true; }
    bool PutPixels(QWidget& window, const QImage& pixels, const QPoint& at) override;
    bool PutWholePicture(QWidget& window, const QImage& pixels, const QPoint& at) override;
    bool ExposuresAnswered(const QWidget&) const override { return false; }

    // The picture the window shows on the screen now, in device pixels: null while it is not
    // mapped. Pixels never put are the colour Unput.
    QImage Picture(const QWidget& window) const;
    // The outline the window was last given.
    QRegion Outline(const QWidget& window) const;
    // Another window passed over this one: what it showed is gone until it is put again.
    void Cover(const QWidget& window);
    // The steps ended while frames are kept, each with what its window showed at its end. Only
    // tests that read them keep them: a whole game on a large screen at a high ratio makes
    // gigabytes of pictures.
    const std::vector<Frame>& Frames() const { return frames_; }
    void KeepFrames(bool keep) {
        keepFrames_ = keep;
        frames_.clear();
    }
    void ForgetFrames() { frames_.clear(); }
    int OpenSteps() const { return int(open_.size()); }

    static constexpr QRgb Unput = 0xFFFF00FF;

private:
    struct Window {
        QPointer<QWidget> widget;
        QRegion outline;
        QImage picture;
    };
    Window& entry(const QWidget& window);
    const Window* find(const QWidget& window) const;

    std::map<const QWidget*, Window> windows_;
    std::vector<QWidget*> open_;
    std::vector<Frame> frames_;
    bool keepFrames_ = false;
};

// The fake in use (the test main puts it in use before any test runs).
FakeNativeFrame& Frame();

// What the window's own paint path paints (its controls are not drawn over it), read back as the
// toolkit would put it into the window's buffer: the whole window in device pixels. Pixels the
// paint leaves alone keep the colour FakeNativeFrame::Unput.
QImage Painted(QWidget& window);

} // namespace testing_support
