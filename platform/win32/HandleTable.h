#pragma once
// One table hands out the 32-bit handles of regions, brushes, device contexts and windows.
// Handles are never reused within a run, so a stale handle never finds a new object, and they
// survive a round trip through decimal text. The table counts live objects so that tests can
// show that nothing leaks.

#include "platform/win32/Win32Types.h"

#include <QColor>
#include <QRegion>

namespace win32 {

class DeviceContext;
class WindowTarget;

enum class ObjectKind { Region, Brush, DeviceContext, Window };

// Live objects of one kind.
int LiveObjectCount(ObjectKind kind);
// Regions and brushes, the objects a caller must delete (or hand to a window).
int LiveGdiObjectCount();

namespace detail {

HANDLE NewRegion(const QRegion& region);
// The region of a handle the caller may use; null for anything else, including a region that now
// belongs to a window.
QRegion* FindRegion(HANDLE handle);
// The region of a handle whatever its owner.
QRegion* FindAnyRegion(HANDLE handle);
void SetRegionOwnedByWindow(HANDLE handle, bool owned);

HANDLE NewBrush(const QColor& colour);
const QColor* FindBrush(HANDLE handle);

HANDLE NewDeviceContext(DeviceContext* context);
DeviceContext* FindDeviceContext(HANDLE handle);

HANDLE NewWindow(WindowTarget* window);
WindowTarget* FindWindow(HANDLE handle);

// Frees any kind of object; false when the handle names nothing.
bool Release(HANDLE handle);

} // namespace detail
} // namespace win32
