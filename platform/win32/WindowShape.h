#pragma once
// Window shapes. A window that takes a region with SetWindowRgn owns it from then on: it frees
// its previous shape, and the caller's handle can no longer be used. The shape still counts as a
// live object until the window lets it go.

#include "platform/win32/Win32Types.h"

#include <QRegion>

namespace win32 {

class WindowTarget {
public:
    WindowTarget();
    virtual ~WindowTarget();
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;

    HWND targetHandle() const { return handle_; }

    // Frees the window's handle and its shape. Later calls on the handle fail.
    void releaseWindowHandle();
    // A window used again after its handle was freed takes a new one.
    void renewWindowHandle();

protected:
    // Applies a new shape in window pixels; null removes the shape.
    virtual void applyShape(const QRegion* shape) = 0;
    // A window may refuse a shape; the region then stays with the caller.
    virtual bool acceptsShape() const { return true; }

private:
    friend int SetWindowRgn(HWND, HRGN, BOOL);
    friend int GetWindowRgn(HWND, HRGN);
    HWND handle_ = 0;
    HRGN shape_ = 0;
};

// Returns non-zero on success. A null region removes the shape.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's shape into region; returns its complexity, or RGN_ERROR when the window
// has no shape (region is then left as it was).
int GetWindowRgn(HWND window, HRGN region);

} // namespace win32
