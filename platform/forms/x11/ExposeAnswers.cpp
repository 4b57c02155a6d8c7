/*
 * Compares request sequence numbers to tell whether a window's latest whole picture is newer than
 * an expose. PictureAt records the picture, Drop withholds an older expose or records one it lets
 * through, and Answered compares the two records.
 */
#include "platform/forms/x11/ExposeAnswers.h"

#include <QWindow>

namespace forms::x11 {
namespace {

// Sequence numbers wrap around, so the earlier of two is the one a short way behind the other.
bool precedes(std::uint32_t earlier, std::uint32_t later) {
    // With 0xFFFFFFFE and 3 the difference is -5, so the number before the wrap counts as earlier.
    return std::int32_t(earlier - later) < 0;
}

} // namespace

void ExposeAnswers::PictureAt(QWidget& window, std::uint32_t sequence) {
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.window.isNull(); });
    // A new entry starts with both numbers equal, so Answered stays false until a later picture.
    const auto [found, added] =
        pictures_.try_emplace(xcb_window_t(window.winId()), Picture{&window, sequence, sequence});
    if (!added) {
        found->second.window = &window;
        found->second.sequence = sequence;
    }
}

bool ExposeAnswers::Answered(const QWidget& window) const {
    const auto found = pictures_.find(xcb_window_t(window.winId()));
    return found != pictures_.end() && found->second.window == &window &&
           precedes(found->second.lastExpose, found->second.sequence);
}

bool ExposeAnswers::Drop(const xcb_generic_event_t& event) {
    const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
    const auto found = pictures_.find(expose.window);
    if (found == pictures_.end() || found->second.window.isNull())
        return false;
    Picture& picture = found->second;
    const QWindow* handle = picture.window->windowHandle();
    if (handle != nullptr && handle->isExposed() && precedes(event.full_sequence, picture.sequence))
        return true;
    picture.lastExpose = event.full_sequence;
    return false;
}

} // namespace forms::x11
