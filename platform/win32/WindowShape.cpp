/*
 * Gives each window an entry in the handle table and moves regions from caller to window.
 * SetWindowRgn marks the region as owned, which hides it from FindRegion. GetWindowRgn only copies
 * the shape out.
 */
#include "platform/win32/WindowShape.h"

#include "platform/win32/HandleTable.h"

namespace win32 {

WindowTarget::WindowTarget() : handle_(detail::NewWindow(this)) {}

WindowTarget::~WindowTarget() {
    releaseWindowHandle();
}

void WindowTarget::releaseWindowHandle() {
    if (shape_ != 0)
        detail::Release(shape_);
    shape_ = 0;
    if (handle_ != 0)
        detail::Release(handle_);
    handle_ = 0;
}

void WindowTarget::renewWindowHandle() {
    if (handle_ == 0)
        handle_ = detail::NewWindow(this);
}

int SetWindowRgn(HWND window, HRGN region, BOOL /*redraw*/) {
    WindowTarget* target = detail::FindWindow(window);
    if (target == nullptr)
        return 0;
    const QRegion* shape = region != 0 ? detail::FindRegion(region) : nullptr;
    if (region != 0 && shape == nullptr)
        return 0;
    if (!target->acceptsShape())
        return 0;
    // The incoming region cannot be the current shape, since FindRegion gives null for an owned
    // one, so this release never frees the new region.
    if (target->shape_ != 0)
        detail::Release(target->shape_);
    target->shape_ = region;
    if (region != 0)
        detail::SetRegionOwnedByWindow(region, true);
    // FindRegion would return null here, because the region has just been marked as owned.
    target->applyShape(region != 0 ? detail::FindAnyRegion(region) : nullptr);
    return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
    WindowTarget* target = detail::FindWindow(window);
    QRegion* copy = detail::FindRegion(region);
    if (target == nullptr || copy == nullptr || target->shape_ == 0)
        return RGN_ERROR;
    *copy = *detail::FindAnyRegion(target->shape_);
    if (copy->isEmpty())
        return NULLREGION;
    return copy->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace win32
