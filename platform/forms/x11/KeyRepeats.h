#pragma once
// Which key presses the X server made by repeating a held key. The server repeats a held key as
// a release and a press with the same time; the toolkit marks the pair as a repeat only when the
// press has reached its queue by the time it handles the release, which on a busy machine it
// has not, and then takes the press for a new one. Here the press is judged when it comes, by
// the release before it.

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace forms::x11 {

class KeyRepeats {
public:
    void Released(const xcb_key_release_event_t& release);
    void Pressed(const xcb_key_press_event_t& press);

    // Whether the press of this key code at this server time was a repeat.
    bool IsRepeat(std::uint8_t keyCode, xcb_timestamp_t time) const;

private:
    struct Press {
        std::uint8_t keyCode = 0;
        xcb_timestamp_t time = 0;
        bool used = false;
    };

    // The time of each key's latest release.
    std::array<xcb_timestamp_t, 256> released_{};
    std::array<bool, 256> everReleased_{};
    // The latest repeats, as many as a wait can hold before the program handles them.
    std::array<Press, 64> repeats_{};
    std::size_t next_ = 0;
};

} // namespace forms::x11
