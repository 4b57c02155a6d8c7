/*
 * Judges whether a program's windows on an X server show whole pictures, by fitting picture
 * outlines into a window's shape and comparing the screen's pixels inside them. Sample reads the
 * windows under a server grab, then passes shape, pixels and the part covered by higher windows to
 * WholeFrame and adds the outcome to that window's record. GamePictures builds the catalogue used
 * for this. MixedFrames and Report read the records gathered so far and judge no window that lacks
 * a whole frame.
 */
#include "tests/x11/FrameRecorder.h"

#include "tests/support/RecordRegion.h"

#include "rgn/mod_RGN_Data.h"

#include <QCryptographicHash>
#include <QString>

#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <sstream>

namespace x11test {
namespace {

// xcb allocates replies with malloc, so they are released with free, not delete. A failed request
// gives a null reply, which callers test for.
template <typename T> struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply<T>>;

// The rectangles of a QRegion do not overlap, so the sum is exact. Widening one factor first makes
// the product 64-bit.
std::int64_t area(const QRegion& region) {
    std::int64_t pixels = 0;
    for (const QRect& r : region)
        pixels += std::int64_t(r.width()) * r.height();
    return pixels;
}

// `inside` is in root coordinates, each origin is the root position of that image's top-left
// pixel, and `inside` must lie within both images. An empty `inside` gives true, so a wholly
// covered picture passes on its outline alone.
bool samePixels(const QRegion& inside, const QImage& pixels, QPoint pixelsOrigin,
                const QImage& picture, QPoint pictureOrigin) {
    for (const QRect& r : inside)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb* seen =
                reinterpret_cast<const QRgb*>(pixels.constScanLine(y - pixelsOrigin.y()));
            const QRgb* want =
                reinterpret_cast<const QRgb*>(picture.constScanLine(y - pictureOrigin.y()));
            // The top byte of a 32-bit pixel carries no colour here and may differ between the two
            // sources, so it is masked out.
            for (int x = r.left(); x <= r.right(); ++x)
                if (((seen[x - pixelsOrigin.x()] ^ want[x - pictureOrigin.x()]) & 0xFFFFFF) != 0)
                    return false;
        }
    return true;
}

std::string describe(const QRegion& shape) {
    std::ostringstream text;
    const QRect box = shape.boundingRect();
    text << area(shape) << " pixels in (" << box.left() << ", " << box.top() << ") " << box.width()
         << "x" << box.height();
    return text.str();
}

} // namespace

PictureCatalogue GamePictures(const std::string& picturesFolder) {
    rgn::InitRGNData();
    PictureCatalogue catalogue;
    // The last record is left out. Both lists grow together, even for an empty outline, so an
    // index is also the picture's number: 7 is loaded from "07.bmp". RGB32 gives samePixels the
    // four-byte pixels it reads.
    for (int number = 0; number < rgn::PictureRecordCount - 1; ++number) {
        const rgn::RGNDataRecord& record = rgn::PictureRGNData[number];
        catalogue.outlines.push_back(region_testing::RecordRegion(record.rdh));
        catalogue.pictures.push_back(
            QImage(QString::fromStdString(picturesFolder) +
                   QStringLiteral("/%1.bmp").arg(number, 2, 10, QLatin1Char('0')))
                .convertToFormat(QImage::Format_RGB32));
    }
    return catalogue;
}

std::vector<int> WholeFrame(const QRegion& shape, const QImage& pixels, const QRegion& hidden,
                            const PictureCatalogue& catalogue) {
    // Larger outlines first, so that a small picture is never taken for part of a larger one.
    std::vector<int> order(catalogue.outlines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return area(catalogue.outlines[size_t(a)]) > area(catalogue.outlines[size_t(b)]);
    });
    const QPoint origin = shape.boundingRect().topLeft();
    QRegion remaining = shape;
    std::vector<int> found;
    // Each round must explain the first pixel left over and keeps the first picture that fits,
    // without going back on it later. That pixel is then removed, so the loop ends. An empty shape
    // returns an empty list, just like a frame that is not whole.
    while (!remaining.isEmpty()) {
        const QPoint first = remaining.begin()->topLeft();
        bool placed = false;
        for (const int number : order) {
            const QRegion& outline = catalogue.outlines[size_t(number)];
            if (outline.isEmpty())
                continue;
            // Region rectangles run from top to bottom, then left to right, so both first corners
            // are the leftmost pixel of the topmost row. With (105, 40) left over and an outline
            // that starts at (5, 0), the picture goes to (100, 40).
            const QPoint at = first - outline.begin()->topLeft();
            const QRegion there = outline.translated(at);
            // The outline must fit the full shape, not just what remains, so it may overlap
            // pictures already placed. Pixels are compared only where no earlier picture claimed
            // them and no other window covers them.
            if (!(there - shape).isEmpty() ||
                !samePixels((there & remaining) - hidden, pixels, origin,
                            catalogue.pictures[size_t(number)], at))
                continue;
            remaining -= there;
            found.push_back(number);
            placed = true;
            break;
        }
        if (!placed)
            return {};
    }
    return found;
}

FrameRecorder::FrameRecorder(xcb_connection_t* connection, xcb_window_t root, std::uint32_t pid,
                             PictureCatalogue catalogue)
    : connection_(connection), root_(root), pid_(pid), catalogue_(std::move(catalogue)) {
    // sizeof counts the closing zero, which is not part of an atom's name, so one is taken off.
    const char name[] = "_NET_WM_PID";
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr));
    pidAtom_ = atom ? atom->atom : 0;
}

// Answers are cached, including 0 for a window without a usable property, so later samples need no
// round trip for a known window.
std::uint32_t FrameRecorder::pidOf(xcb_window_t window) {
    const auto known = pids_.find(window);
    if (known != pids_.end())
        return known->second;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    std::uint32_t pid = 0;
    if (reply && xcb_get_property_value_length(reply.get()) == 4)
        pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    pids_[window] = pid;
    return pid;
}

void FrameRecorder::Sample() {
    struct Seen {
        xcb_window_t id;
        QRect geometry;
        QRegion shape; // root coordinates
        bool ours;
        QImage pixels;
    };
    std::vector<Seen> seen;
    // Other clients' requests wait during the grab, so the tree, shapes and pixels belong to one
    // moment.
    xcb_grab_server(connection_);
    {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            const int count = xcb_query_tree_children_length(tree.get());
            std::vector<xcb_get_window_attributes_cookie_t> attributes;
            std::vector<xcb_get_geometry_cookie_t> geometries;
            std::vector<xcb_shape_get_rectangles_cookie_t> shapes;
            // The requests for all children go out before the first reply is awaited, which saves
            // a round trip per request and keeps the grab short.
            for (int i = 0; i < count; ++i) {
                attributes.push_back(xcb_get_window_attributes(connection_, children[i]));
                geometries.push_back(xcb_get_geometry(connection_, children[i]));
                shapes.push_back(
                    xcb_shape_get_rectangles(connection_, children[i], XCB_SHAPE_SK_BOUNDING));
            }
            for (int i = 0; i < count; ++i) {
                Reply<xcb_get_window_attributes_reply_t> attribute(
                    xcb_get_window_attributes_reply(connection_, attributes[size_t(i)], nullptr));
                Reply<xcb_get_geometry_reply_t> geometry(
                    xcb_get_geometry_reply(connection_, geometries[size_t(i)], nullptr));
                Reply<xcb_shape_get_rectangles_reply_t> rectangles(
                    xcb_shape_get_rectangles_reply(connection_, shapes[size_t(i)], nullptr));
                if (!attribute || !geometry || !rectangles ||
                    attribute->map_state != XCB_MAP_STATE_VIEWABLE)
                    continue;
                const QRect where(geometry->x, geometry->y, geometry->width, geometry->height);
                QRegion shape;
                const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(rectangles.get());
                for (int k = 0; k < xcb_shape_get_rectangles_rectangles_length(rectangles.get());
                     ++k)
                    shape += QRect(r[k].x, r[k].y, r[k].width, r[k].height);
                // Shape rectangles are relative to the window and may reach beyond it, so they are
                // clipped to its size before moving to root coordinates.
                shape = (shape & QRect(QPoint(0, 0), where.size())).translated(where.topLeft());
                seen.push_back({children[i], where, shape, false, {}});
            }
            for (Seen& window : seen)
                window.ours = pidOf(window.id) == pid_;
            // These entries point into `seen`, so nothing may be added to `seen` from here on.
            std::vector<std::pair<Seen*, xcb_get_image_cookie_t>> images;
            for (Seen& window : seen) {
                const QRect box = window.shape.boundingRect();
                if (!window.ours || box.isEmpty())
                    continue;
                // The root is read rather than the window, so the image also holds whatever lies
                // on top. A box reaching off the screen makes the request fail, and the window is
                // skipped for this sample.
                images.emplace_back(&window,
                                    xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                                  std::int16_t(box.x()), std::int16_t(box.y()),
                                                  std::uint16_t(box.width()),
                                                  std::uint16_t(box.height()), ~0u));
            }
            for (auto& [window, cookie] : images) {
                Reply<xcb_get_image_reply_t> image(
                    xcb_get_image_reply(connection_, cookie, nullptr));
                const QRect box = window->shape.boundingRect();
                if (!image ||
                    xcb_get_image_data_length(image.get()) < box.width() * box.height() * 4)
                    continue;
                // The QImage merely wraps the reply's memory, which is freed at the end of this
                // pass, hence the copy.
                window->pixels = QImage(xcb_get_image_data(image.get()), box.width(), box.height(),
                                        QImage::Format_RGB32)
                                     .copy();
            }
        }
    }
    xcb_ungrab_server(connection_);
    // The ungrab waits in the output buffer until it is flushed; without this, other clients could
    // stay blocked until the next sample.
    xcb_flush(connection_);
    ++samples_;

    const double at =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& window = seen[i];
        if (!window.ours || window.pixels.isNull())
            continue;
        // The server lists children from bottom to top, so later entries lie above this one. Other
        // programs' windows stay in `seen` for this purpose.
        QRegion hidden;
        for (size_t above = i + 1; above < seen.size(); ++above)
            hidden += seen[above].shape;
        WindowRecord& record = windows_[window.id];
        ++record.samples;
        const std::vector<int> pictures =
            WholeFrame(window.shape, window.pixels, hidden, catalogue_);
        if (!pictures.empty())
            ++record.whole;
        else if (record.mixedFrames.size() < 8)
            record.mixedFrames.push_back("at " + std::to_string(int(at)) +
                                         " ms: " + describe(window.shape));
        if (pictures.empty())
            ++record.mixed;
        // The state covers the shape in root coordinates and the screen's pixels, so a move, a
        // repaint or another window passing over it counts as a change. The first sample has
        // nothing to differ from.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QRect& r : window.shape)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(&r), sizeof r));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(window.pixels.constBits()),
                                    window.pixels.sizeInBytes()));
        const std::string state = hash.result().toHex().toStdString();
        if (state != record.lastState && !record.lastState.empty())
            ++record.changes;
        record.lastState = state;
    }
}

int FrameRecorder::MixedFrames() const {
    int mixed = 0;
    // A window with 30 whole and 2 mixed samples adds 2; one with 0 whole and 40 mixed adds
    // nothing.
    for (const auto& [id, record] : windows_)
        if (record.whole > 0)
            mixed += record.mixed;
    return mixed;
}

std::string FrameRecorder::Report() const {
    std::ostringstream text;
    int unjudged = 0;
    text << "window      samples  changes  whole  mixed\n";
    for (const auto& [id, record] : windows_) {
        if (record.whole == 0) {
            ++unjudged;
            continue;
        }
        char line[96];
        std::snprintf(line, sizeof line, "0x%08x  %7d  %7d  %5d  %5d\n", unsigned(id),
                      record.samples, record.changes, record.whole, record.mixed);
        text << line;
        for (const std::string& frame : record.mixedFrames)
            text << "    mixed " << frame << "\n";
    }
    text << samples_ << " samples; " << unjudged
         << " windows never showed a whole picture frame and were not judged\n";
    return text.str();
}

} // namespace x11test
