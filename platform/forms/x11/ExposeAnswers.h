#pragma once
// Which exposes of a window its own pictures have answered already. A window that puts its whole
// picture straight onto the X server shows what an expose asks for once that picture has reached
// the server; the toolkit would answer the expose again with its window buffer, which never saw
// the picture. An expose carries the number of the last request the server had handled when it
// made the event, so it is answered when it came before the first request of the latest picture.

#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <unordered_map>

namespace forms::x11 {

class ExposeAnswers {
public:
    // The window's whole picture went out, from the request of this sequence number on.
    void PictureAt(QWidget& window, std::uint32_t sequence);

    // Whether the latest expose of the window that came through was made before its latest
    // whole picture, which then shows what it asked for.
    bool Answered(const QWidget& window) const;

    // Whether the expose is answered by a picture sent after it was made, and need not reach the
    // toolkit. The first expose of a window the toolkit must see: it takes the window for shown.
    bool Drop(const xcb_generic_event_t& event);

private:
    struct Picture {
        QPointer<QWidget> window;
        std::uint32_t sequence;   // the latest whole picture
        std::uint32_t lastExpose; // the latest expose let through
    };
    std::unordered_map<xcb_window_t, Picture> pictures_;
};

} // namespace forms::x11
