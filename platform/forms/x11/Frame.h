#pragma once
// The X11 frame of a top-level window: its outline through the shape extension, its pictures put
// with the core protocol straight onto the window, and its steps under a grab of the server.

#include "platform/forms/NativeFrame.h"
#include "platform/forms/x11/ExposeAnswers.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace forms::x11 {

class Connection;
class ServerGrab;

class Frame final : public NativeFrame {
public:
    Frame(const Connection& connection, ServerGrab& grab) : connection_(connection), grab_(grab) {}

    void SetOutline(QWidget& window, const QRegion& outline) override;
    void BeginStep(QWidget& window) override;
    void EndStep() override;
    bool PutsPictures() const override { return true; }
    bool PutPixels(QWidget& window, const QImage& pixels, const QPoint& at) override;
    bool PutWholePicture(QWidget& window, const QImage& pixels, const QPoint& at) override;
    bool ExposuresAnswered(const QWidget& window) const override;
    bool KeepsWindows() const override { return true; }
    void StandOnDeviceRow(QWidget& window, int deviceTop) override;

    // Hands the frame an expose of one of the program's windows: true when it is answered already
    // and is not to reach the toolkit.
    bool DropExpose(const xcb_generic_event_t& event) { return exposures_.Drop(event); }

private:
    void matchDeviceShape(QWidget& window, const QRegion& outline);
    // Puts the pixels and gives the sequence number of the first request that carries them.
    std::optional<std::uint32_t> putPixels(QWidget& window, const QImage& pixels, const QPoint& at);

    const Connection& connection_;
    ServerGrab& grab_;
    ExposeAnswers exposures_;
    // The graphics context of every put, made at the first.
    xcb_gcontext_t context_ = 0;
};

} // namespace forms::x11
