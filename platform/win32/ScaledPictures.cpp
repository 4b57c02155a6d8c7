#include "platform/win32/ScaledPictures.h"

#include "platform/win32/DevicePixels.h"

#include <map>
#include <tuple>
#include <vector>

namespace win32 {
namespace {

// How far the first device edge of logical edge `logical` lies from the exact one.
double phaseOf(int logical, double ratio) {
    return double(DeviceEdge(logical, ratio)) - double(logical) * ratio;
}

using Key = std::tuple<qint64, double, double, double>;

// The game paints a few dozen pictures at a handful of phases; a cache that somehow grew past
// this starts again rather than keep every picture of a long session.
constexpr size_t MostKept = 512;

std::map<Key, QImage>& kept() {
    static std::map<Key, QImage> pictures;
    return pictures;
}

QImage scale(const QImage& picture, QPoint at, double ratio) {
    const QRect device = DeviceRect(QRect(at, picture.size()), ratio);
    QImage scaled(device.size(), QImage::Format_RGB32);
    std::vector<int> columns(size_t(device.width()));
    for (int x = 0; x < device.width(); ++x)
        columns[size_t(x)] = LogicalPixelOf(device.left() + x, ratio) - at.x();
    for (int y = 0; y < device.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(
            picture.constScanLine(LogicalPixelOf(device.top() + y, ratio) - at.y()));
        auto* to = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < device.width(); ++x)
            to[x] = from[columns[size_t(x)]];
    }
    return scaled;
}

} // namespace

QImage ScaledPictureUncached(const QImage& picture, QPoint at, double ratio) {
    return scale(picture, at, ratio);
}

const QImage& ScaledPicture(const QImage& picture, QPoint at, double ratio) {
    const Key key{picture.cacheKey(), ratio, phaseOf(at.x(), ratio), phaseOf(at.y(), ratio)};
    auto found = kept().find(key);
    if (found != kept().end())
        return found->second;
    if (kept().size() >= MostKept)
        kept().clear();
    return kept().emplace(key, scale(picture, at, ratio)).first->second;
}

} // namespace win32
