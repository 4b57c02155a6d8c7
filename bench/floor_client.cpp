// zivo-bench-floor: the least a native program spends on one question's window work, the floor
// the player's benchmark holds the game against.
//
//     zivo-bench-floor [--ratio N] [--questions N]
//
// It does what a question puts on the screen, with the game's sizes (times the device pixel
// ratio N) and timing, and nothing else: ten figures added to the line-up one by one 200 ms apart,
// the countdown digit changed six times 1 s apart, a row of ten puffs of smoke in five frames
// 100 ms apart, the answer list dropped and closed, the line-up shown again for 2 s, and a second
// row of smoke. Every window is a shaped override-redirect window made once at start and reused:
// its shape comes from a bitmap (the shape extension's mask), its picture goes with PutImage, and
// only what changed is sent (the new figure's band, not the whole line-up). Between the frames it
// waits in a 100 ms poll loop that only reads events and answers exposes.
// It is a measuring program, not a test; it stops after N questions (unless told, until killed).

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sizes in logical pixels, as the game's pictures have them.
constexpr int FigureWidth = 32;
constexpr int FigureHeight = 38;
constexpr int DigitSize = 26;
constexpr int ListWidth = 70;
constexpr int ListHeight = 190;
constexpr int Slots = 10;
constexpr int SmokeFrames = 5;

// A picture in device pixels: 32-bit pixels and the outline as a bitmap of the same size.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<bool> inside;
};

// A blob that shrinks with `shrink` (0 to 1): an ellipse, in a colour of its own.
Picture makePicture(int width, int height, int ratio, double shrink, std::uint32_t colour) {
    Picture picture;
    picture.width = width * ratio;
    picture.height = height * ratio;
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    picture.inside.resize(picture.pixels.size());
    const double a = picture.width / 2.0 * (1.0 - shrink),
                 b = picture.height / 2.0 * (1.0 - shrink);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const double dx = (x + 0.5 - picture.width / 2.0) / a;
            const double dy = (y + 0.5 - picture.height / 2.0) / b;
            const size_t at = size_t(y) * size_t(picture.width) + size_t(x);
            picture.inside[at] = dx * dx + dy * dy <= 1.0;
            picture.pixels[at] = ((x / ratio + y / ratio) % 3 == 0) ? 0x000000u : colour;
        }
    return picture;
}

class Floor {
public:
    explicit Floor(int ratio) : ratio_(ratio) {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "zivo-bench-floor: no X display\n");
            std::exit(1);
        }
        const xcb_setup_t* setup = xcb_get_setup(c_);
        screen_ = xcb_setup_roots_iterator(setup).data;
        lsbBitmaps_ = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
        bitmapPad_ = setup->bitmap_format_scanline_pad;
        for (int kind = 0; kind < 9; ++kind)
            figures_.push_back(makePicture(FigureWidth, FigureHeight, ratio, 0.05 * (kind % 3),
                                           0x800000u * std::uint32_t(kind % 3 == 1) + 0x404040u));
        for (int frame = 0; frame < SmokeFrames; ++frame)
            smoke_.push_back(
                makePicture(FigureWidth, FigureHeight, ratio, 0.15 * frame, 0xd0d0d0u));
        for (int digit = 0; digit < 6; ++digit)
            digits_.push_back(
                makePicture(DigitSize, DigitSize + 1, ratio, 0.03 * digit, 0xffffffu));
        list_ = makePicture(ListWidth, ListHeight, ratio, 0, 0xffffffu);
        for (Picture* picture : {&list_}) // a list is a rectangle
            picture->inside.assign(picture->inside.size(), true);

        const int bottom = screen_->height_in_pixels;
        const int rowWidth = Slots * FigureWidth * ratio;
        rowX_ = (screen_->width_in_pixels - rowWidth) / 2;
        rowY_ = bottom - FigureHeight * ratio;
        // The line-up and the smoke stand on screen-wide windows at the origin, as the game's
        // stages do; their pictures and outlines cover only the row.
        lineUp_ = makeWindow(0, 0, screen_->width_in_pixels, std::uint16_t(bottom));
        smokeRow_ = makeWindow(0, 0, screen_->width_in_pixels, std::uint16_t(bottom));
        digit_ =
            makeWindow(rowX_ + rowWidth / 2, rowY_ - 3 * DigitSize * ratio,
                       std::uint16_t(DigitSize * ratio), std::uint16_t((DigitSize + 1) * ratio));
        listWindow_ =
            makeWindow(rowX_, rowY_ - ListHeight * ratio - 60 * ratio,
                       std::uint16_t(ListWidth * ratio), std::uint16_t(ListHeight * ratio));
        rowMask_ = xcb_generate_id(c_);
        xcb_create_pixmap(c_, 1, rowMask_, screen_->root, std::uint16_t(rowWidth),
                          std::uint16_t(FigureHeight * ratio));
        maskContext_ = xcb_generate_id(c_);
        xcb_create_gc(c_, maskContext_, rowMask_, 0, nullptr);
        context_ = xcb_generate_id(c_);
        xcb_create_gc(c_, context_, screen_->root, 0, nullptr);
        setShape(digit_, digits_[0], 0, 0);
        setShape(listWindow_, list_, 0, 0);
        xcb_flush(c_);
    }

    ~Floor() { xcb_disconnect(c_); }

    void question() {
        // The line-up grows by one figure a step; only the new figure's band is sent.
        clearRowMask();
        std::vector<int> kinds;
        for (int slot = 0; slot < Slots; ++slot) {
            kinds.push_back(int(std::rand() % 9));
            const Picture& figure = figures_[size_t(kinds.back())];
            const int x = slot * FigureWidth * ratio_;
            putMask(rowMask_, figure, x, 0);
            xcb_shape_mask(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, lineUp_,
                           std::int16_t(rowX_), std::int16_t(rowY_), rowMask_);
            putPicture(lineUp_, figure, rowX_ + x, rowY_);
            if (slot == 0)
                xcb_map_window(c_, lineUp_);
            xcb_flush(c_);
            wait(200);
        }
        // The countdown: 5 to 0, a second apart.
        for (int digit = 5; digit >= 0; --digit) {
            setShape(digit_, digits_[size_t(digit)], 0, 0);
            putPicture(digit_, digits_[size_t(digit)], 0, 0);
            if (digit == 5)
                xcb_map_window(c_, digit_);
            xcb_flush(c_);
            wait(1000);
        }
        xcb_unmap_window(c_, lineUp_);
        smokeRowFrames();
        xcb_unmap_window(c_, digit_);
        // The answer list drops down, is chosen from and closes.
        xcb_map_window(c_, listWindow_);
        putPicture(listWindow_, list_, 0, 0);
        xcb_flush(c_);
        wait(1200);
        xcb_unmap_window(c_, listWindow_);
        // The line-up is shown again, as it was, then vanishes in smoke once more.
        xcb_map_window(c_, lineUp_);
        for (int slot = 0; slot < Slots; ++slot)
            putPicture(lineUp_, figures_[size_t(kinds[size_t(slot)])],
                       rowX_ + slot * FigureWidth * ratio_, rowY_);
        xcb_flush(c_);
        wait(2000);
        xcb_unmap_window(c_, lineUp_);
        smokeRowFrames();
    }

    // Reads events for `milliseconds` in a 100 ms poll loop, answering exposes.
    void wait(int milliseconds) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0)
                return;
            pollfd descriptor{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&descriptor, 1, int(std::min<long long>(left, 100)));
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                if ((event->response_type & 0x7F) == XCB_EXPOSE)
                    answerExpose(*reinterpret_cast<xcb_expose_event_t*>(event));
                std::free(event);
            }
        }
    }

private:
    xcb_window_t makeWindow(int x, int y, std::uint16_t width, std::uint16_t height) {
        const xcb_window_t window = xcb_generate_id(c_);
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(
            c_, XCB_COPY_FROM_PARENT, window, screen_->root, std::int16_t(x), std::int16_t(y),
            width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
            XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        return window;
    }

    // An exposed line-up or list is drawn again where it was exposed; the smoke and the digit
    // change within 100 ms or a second anyway and are put again then.
    void answerExpose(const xcb_expose_event_t& expose) {
        if (expose.window == listWindow_)
            putPicture(listWindow_, list_, 0, 0);
        xcb_flush(c_);
    }

    void smokeRowFrames() {
        for (int frame = 0; frame < SmokeFrames; ++frame) {
            const Picture& puff = smoke_[size_t(frame)];
            clearRowMask();
            for (int slot = 0; slot < Slots; ++slot)
                putMask(rowMask_, puff, slot * FigureWidth * ratio_, 0);
            xcb_shape_mask(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, smokeRow_,
                           std::int16_t(rowX_), std::int16_t(rowY_), rowMask_);
            if (frame == 0)
                xcb_map_window(c_, smokeRow_);
            for (int slot = 0; slot < Slots; ++slot)
                putPicture(smokeRow_, puff, rowX_ + slot * FigureWidth * ratio_, rowY_);
            xcb_flush(c_);
            wait(100);
        }
        xcb_unmap_window(c_, smokeRow_);
    }

    void clearRowMask() {
        const std::uint32_t clear[] = {0};
        xcb_change_gc(c_, maskContext_, XCB_GC_FOREGROUND, clear);
        const xcb_rectangle_t all{0, 0, std::uint16_t(Slots * FigureWidth * ratio_),
                                  std::uint16_t(FigureHeight * ratio_)};
        xcb_poly_fill_rectangle(c_, rowMask_, maskContext_, 1, &all);
    }

    // The picture's outline as a bitmap, put into `mask` at (x, y).
    void putMask(xcb_pixmap_t mask, const Picture& picture, int x, int y) {
        const int stride = (picture.width + bitmapPad_ - 1) / bitmapPad_ * bitmapPad_ / 8;
        std::vector<std::uint8_t> bits(size_t(stride) * size_t(picture.height));
        for (int row = 0; row < picture.height; ++row)
            for (int column = 0; column < picture.width; ++column)
                if (picture.inside[size_t(row) * size_t(picture.width) + size_t(column)])
                    bits[size_t(row * stride + column / 8)] |=
                        std::uint8_t(lsbBitmaps_ ? 1 << (column % 8) : 0x80 >> (column % 8));
        xcb_put_image(c_, XCB_IMAGE_FORMAT_XY_BITMAP, mask, maskContext_,
                      std::uint16_t(picture.width), std::uint16_t(picture.height), std::int16_t(x),
                      std::int16_t(y), 0, 1, std::uint32_t(bits.size()), bits.data());
    }

    void setShape(xcb_window_t window, const Picture& picture, int x, int y) {
        const xcb_pixmap_t mask = xcb_generate_id(c_);
        xcb_create_pixmap(c_, 1, mask, screen_->root, std::uint16_t(picture.width),
                          std::uint16_t(picture.height));
        putMask(mask, picture, 0, 0);
        xcb_shape_mask(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, std::int16_t(x),
                       std::int16_t(y), mask);
        xcb_free_pixmap(c_, mask);
    }

    void putPicture(xcb_window_t window, const Picture& picture, int x, int y) {
        // Rows in bands that keep each request well under the server's size limit.
        const int rowsPerBand = std::max(1, (64 * 1024) / picture.width);
        for (int top = 0; top < picture.height; top += rowsPerBand) {
            const int rows = std::min(rowsPerBand, picture.height - top);
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, context_,
                          std::uint16_t(picture.width), std::uint16_t(rows), std::int16_t(x),
                          std::int16_t(y + top), 0, 24,
                          std::uint32_t(size_t(picture.width) * size_t(rows) * 4),
                          reinterpret_cast<const std::uint8_t*>(
                              picture.pixels.data() + size_t(top) * size_t(picture.width)));
        }
    }

    int ratio_;
    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    bool lsbBitmaps_ = true;
    int bitmapPad_ = 32;
    std::vector<Picture> figures_, smoke_, digits_;
    Picture list_;
    int rowX_ = 0, rowY_ = 0;
    xcb_window_t lineUp_ = 0, smokeRow_ = 0, digit_ = 0, listWindow_ = 0;
    xcb_pixmap_t rowMask_ = 0;
    xcb_gcontext_t maskContext_ = 0, context_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    int ratio = 1;
    int questions = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--ratio" && i + 1 < argc)
            ratio = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--questions" && i + 1 < argc)
            questions = std::max(0, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--ratio N] [--questions N]\n", argv[0]);
            return 2;
        }
    }
    Floor floor(ratio);
    floor.wait(500);
    for (int question = 0; questions == 0 || question < questions; ++question)
        floor.question();
    return 0;
}
