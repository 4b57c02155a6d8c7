/*
 * Keeps regions and brushes by value, and device contexts and windows as plain pointers, in one
 * map shared by the whole program. The New functions add an entry under a fresh number, the Find
 * functions look it up by handle and by stored type, and Release erases it. Nothing here takes a
 * lock, so callers must not use the table from two threads at once.
 */
#include "platform/win32/HandleTable.h"

#include <unordered_map>
#include <variant>

namespace win32 {
namespace {

struct RegionObject {
    QRegion region;
    bool ownedByWindow = false;
};
struct BrushObject {
    QColor colour;
};
using Object = std::variant<RegionObject, BrushObject, DeviceContext*, WindowTarget*>;

struct Table {
    std::unordered_map<HANDLE, Object> objects;
    // Counting starts at 1, which leaves 0 free to mean no handle.
    HANDLE next = 1;
};

Table& table() {
    static Table instance;
    return instance;
}

HANDLE insert(Object object) {
    Table& t = table();
    const HANDLE handle = t.next++;
    t.objects.emplace(handle, std::move(object));
    return handle;
}

template <typename T> T* find(HANDLE handle) {
    auto& objects = table().objects;
    const auto found = objects.find(handle);
    if (found == objects.end())
        return nullptr;
    // A handle of another kind gives null, just as an unknown one does. The pointer leads into the
    // map's own node, so later inserts leave it valid and erasing this handle ends it.
    return std::get_if<T>(&found->second);
}

ObjectKind kindOf(const Object& object) {
    // The case numbers follow the order of the alternatives in Object, so the two must change
    // together.
    switch (object.index()) {
    case 0:
        return ObjectKind::Region;
    case 1:
        return ObjectKind::Brush;
    case 2:
        return ObjectKind::DeviceContext;
    default:
        return ObjectKind::Window;
    }
}

} // namespace

int LiveObjectCount(ObjectKind kind) {
    int count = 0;
    for (const auto& entry : table().objects)
        count += kindOf(entry.second) == kind ? 1 : 0;
    return count;
}

int LiveGdiObjectCount() {
    return LiveObjectCount(ObjectKind::Region) + LiveObjectCount(ObjectKind::Brush);
}

namespace detail {

HANDLE NewRegion(const QRegion& region) {
    return insert(RegionObject{region});
}

QRegion* FindRegion(HANDLE handle) {
    RegionObject* object = find<RegionObject>(handle);
    return object && !object->ownedByWindow ? &object->region : nullptr;
}

QRegion* FindAnyRegion(HANDLE handle) {
    RegionObject* object = find<RegionObject>(handle);
    return object ? &object->region : nullptr;
}

void SetRegionOwnedByWindow(HANDLE handle, bool owned) {
    if (RegionObject* object = find<RegionObject>(handle))
        object->ownedByWindow = owned;
}

HANDLE NewBrush(const QColor& colour) {
    return insert(BrushObject{colour});
}

const QColor* FindBrush(HANDLE handle) {
    BrushObject* object = find<BrushObject>(handle);
    return object ? &object->colour : nullptr;
}

HANDLE NewDeviceContext(DeviceContext* context) {
    // Only the pointer is stored: Release drops the entry and leaves the context itself alive.
    return insert(context);
}

DeviceContext* FindDeviceContext(HANDLE handle) {
    DeviceContext** context = find<DeviceContext*>(handle);
    return context ? *context : nullptr;
}

HANDLE NewWindow(WindowTarget* window) {
    return insert(window);
}

WindowTarget* FindWindow(HANDLE handle) {
    WindowTarget** window = find<WindowTarget*>(handle);
    return window ? *window : nullptr;
}

bool Release(HANDLE handle) {
    return table().objects.erase(handle) == 1;
}

} // namespace detail
} // namespace win32
