/*
 * Holds an optional override of the native frame and falls back to the current desktop's own.
 */
#include "platform/forms/NativeFrame.h"

#include "platform/forms/NativeDesktop.h"

namespace forms {
namespace {

std::unique_ptr<NativeFrame>& frameInUse() {
    static std::unique_ptr<NativeFrame> frame;
    return frame;
}

} // namespace

NativeFrame& CurrentNativeFrame() {
    const std::unique_ptr<NativeFrame>& frame = frameInUse();
    return frame ? *frame : CurrentNativeDesktop().Frame();
}

// Destroys the former override, so references to it end here; null brings back the desktop's
// frame.
void UseNativeFrame(std::unique_ptr<NativeFrame> frame) {
    frameInUse() = std::move(frame);
}

} // namespace forms
