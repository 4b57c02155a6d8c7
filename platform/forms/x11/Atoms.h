#pragma once
// The atoms the program names, asked for once when the room opens, all in one round trip: each
// one asked for alone would cost a round trip where it is first needed, often in the middle of
// showing a window.

#include <xcb/xcb.h>

#include <array>
#include <cstddef>

namespace forms::x11 {

// The atoms by their names without the _NET_ (or the program's own _ZIVO_) prefix; the names
// themselves are in Atoms.cpp, in this order.
enum class Atom {
    WmState,
    WmStateSkipTaskbar,
    WmStateSkipPager,
    WmStateAbove,
    WmStateSticky,
    ActiveWindow,
    WorkArea,
    CurrentDesktop,
    ClientList,
    WmStrutPartial,
    WmStrut,
    ServerTime,
    Count
};

class Atoms {
public:
    explicit Atoms(xcb_connection_t* connection);

    // XCB_ATOM_NONE when the server did not answer.
    xcb_atom_t operator[](Atom atom) const { return atoms_[std::size_t(atom)]; }

private:
    std::array<xcb_atom_t, std::size_t(Atom::Count)> atoms_{};
};

} // namespace forms::x11
