/*
 * Notes each key's latest release time and keeps a press that carries exactly that time in a ring
 * of repeats, which IsRepeat searches.
 */
#include "platform/forms/x11/KeyRepeats.h"

#include <algorithm>

namespace forms::x11 {

void KeyRepeats::Released(const xcb_key_release_event_t& release) {
    released_[release.detail] = release.time;
    everReleased_[release.detail] = true;
}

void KeyRepeats::Pressed(const xcb_key_press_event_t& press) {
    // Without everReleased_ a press at time 0 would match the zeroed entry of a key never
    // released.
    if (!everReleased_[press.detail] || released_[press.detail] != press.time)
        return;
    repeats_[next_] = Press{press.detail, press.time, true};
    next_ = (next_ + 1) % repeats_.size();
}

bool KeyRepeats::IsRepeat(std::uint8_t keyCode, xcb_timestamp_t time) const {
    return std::any_of(repeats_.begin(), repeats_.end(), [&](const Press& press) {
        return press.used && press.keyCode == keyCode && press.time == time;
    });
}

} // namespace forms::x11
