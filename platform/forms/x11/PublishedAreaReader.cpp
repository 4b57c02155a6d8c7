/*
 * Gathers what the window manager and its docks reserve of the screen, and keeps the result until
 * something it was made of changes. Read reuses the kept reading or makes a new one through
 * readNow, which finds the possible docks with candidates, reads their struts and locates them
 * with placesOf. It also fills docks_ and asks the server for events of those windows. Notices
 * handed in are checked against the properties read, docks_ and the root, and only drop the
 * reading, so several changes in a row cost one new reading at the next Read.
 */
#include "platform/forms/x11/PublishedAreaReader.h"

#include "platform/forms/x11/Connection.h"
#include "platform/forms/x11/Reply.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace forms::x11 {
namespace {

using detail::Strut;
using detail::WindowManagerAreas;

// The properties the reading is made of.
constexpr std::array<Atom, 5> ReadFrom = {Atom::WorkArea, Atom::CurrentDesktop, Atom::ClientList,
                                          Atom::WmStrutPartial, Atom::WmStrut};

// Property notices tell of changed struts and lists, structure notices of windows unmapped,
// destroyed or configured.
constexpr std::uint32_t WatchedEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Only sends the question; the answer is waited for when the cookie goes to values. longs counts
// 32-bit units, not bytes.
xcb_get_property_cookie_t askProperty(const Connection& connection, xcb_window_t window, Atom atom,
                                      xcb_atom_t type, std::uint32_t longs) {
    return xcb_get_property(connection.get(), 0, window, connection[atom], type, 0, longs);
}

// The 32-bit values of a property, empty when the window has none of that type.
std::vector<std::uint32_t> values(const Connection& connection, xcb_get_property_cookie_t cookie) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection.get(), cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(first,
                                      first + xcb_get_property_value_length(reply.get()) / 4);
}

// Adds the watched events to what the program hears of the window, given what it hears now.
void watch(const Connection& connection, xcb_window_t window, std::uint32_t heardNow) {
    if ((heardNow & WatchedEvents) == WatchedEvents)
        return;
    // The server replaces this client's whole mask, and the connection is Qt's, so leaving out
    // heardNow would cut off events Qt asked for.
    const std::uint32_t wanted = heardNow | WatchedEvents;
    xcb_change_window_attributes(connection.get(), window, XCB_CW_EVENT_MASK, &wanted);
}

} // namespace

PublishedAreaReader::PublishedAreaReader(const Connection& connection) : connection_(connection) {
    const Reply<xcb_get_window_attributes_reply_t> root(xcb_get_window_attributes_reply(
        connection.get(), xcb_get_window_attributes(connection.get(), connection.Root()), nullptr));
    if (root)
        watch(connection, connection.Root(), root->your_event_mask);
}

// The reference is to the kept reading, so it is good only until a notice drops that reading.
const WindowManagerAreas& PublishedAreaReader::Read() {
    if (!reading_)
        reading_ = readNow();
    return *reading_;
}

void PublishedAreaReader::PropertyChanged(const xcb_property_notify_event_t& notice) {
    // The notice's window is not checked, since the struts stand on the docks and the other
    // properties on the root.
    if (std::any_of(ReadFrom.begin(), ReadFrom.end(),
                    [&](Atom atom) { return connection_[atom] == notice.atom; }))
        reading_.reset();
}

void PublishedAreaReader::WindowGone(xcb_window_t window) {
    if (std::find(docks_.begin(), docks_.end(), window) != docks_.end())
        reading_.reset();
}

void PublishedAreaReader::WindowConfigured(const xcb_configure_notify_event_t& notice) {
    // The root's own configure notice tells of a new screen size, which areas.root holds.
    if (notice.window == connection_.Root() ||
        std::find(docks_.begin(), docks_.end(), notice.window) != docks_.end())
        reading_.reset();
}

namespace {

// How far below the root a window that holds a strut may stand: IceWM's taskbar is the
// grandchild of the frame it puts on the root.
constexpr int StrutDepth = 3;
// Enough for any desktop; a tree beyond it is not looked through further.
constexpr std::size_t MostWindows = 4096;

// All parents are asked before the first answer is awaited, so a level costs about one round trip
// instead of one for each window. A window that is gone by then gives no tree and is passed over.
std::vector<xcb_window_t> childrenOf(const Connection& connection,
                                     const std::vector<xcb_window_t>& parents) {
    std::vector<xcb_query_tree_cookie_t> asked;
    asked.reserve(parents.size());
    for (xcb_window_t parent : parents)
        asked.push_back(xcb_query_tree(connection.get(), parent));
    std::vector<xcb_window_t> children;
    for (const xcb_query_tree_cookie_t& cookie : asked) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection.get(), cookie, nullptr));
        if (!tree)
            continue;
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        children.insert(children.end(), first, first + xcb_query_tree_children_length(tree.get()));
    }
    return children;
}

} // namespace

// The windows that may hold struts: the window manager's clients, and the windows a few levels
// below the root, where a window manager keeps the docks of its own that it leaves out of its
// client list.
std::vector<xcb_window_t> PublishedAreaReader::candidates() {
    const xcb_window_t root = connection_.Root();
    const std::vector<std::uint32_t> clients = values(
        connection_, askProperty(connection_, root, Atom::ClientList, XCB_ATOM_WINDOW, 4096));
    std::vector<xcb_window_t> windows(clients.begin(), clients.end());
    std::vector<xcb_window_t> level{root};
    // The three rounds collect the root's children, grandchildren and great-grandchildren. The
    // count is checked only between rounds, so one round may pass MostWindows, and the cut below
    // brings it back.
    for (int depth = 0; depth < StrutDepth && !level.empty() && windows.size() < MostWindows;
         ++depth) {
        level = childrenOf(connection_, level);
        windows.insert(windows.end(), level.begin(), level.end());
    }
    // unique removes only neighbours that are equal, hence the sort. A client standing directly on
    // the root is found both ways and would otherwise have its strut counted twice.
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    if (windows.size() > MostWindows)
        windows.resize(MostWindows);
    return windows;
}

// Where each dock window stands, in root pixels; none where the server does not say.
std::vector<std::optional<QRect>>
PublishedAreaReader::placesOf(const std::vector<xcb_window_t>& windows) {
    xcb_connection_t* connection = connection_.get();
    struct Asked {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    // The geometry's own x and y are relative to the parent, so the corner comes from translating
    // 0, 0 to the root.
    for (xcb_window_t window : windows)
        asked.push_back({xcb_get_geometry(connection, window),
                         xcb_translate_coordinates(connection, window, connection_.Root(), 0, 0)});
    std::vector<std::optional<QRect>> places;
    for (const Asked& a : asked) {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, a.geometry, nullptr));
        const Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(connection, a.origin, nullptr));
        // A window without an answer still takes a slot, so places[i] stays the place of
        // windows[i].
        if (geometry && origin)
            places.push_back(
                QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height));
        else
            places.push_back(std::nullopt);
    }
    return places;
}

WindowManagerAreas PublishedAreaReader::readNow() {
    xcb_connection_t* connection = connection_.get();
    const xcb_window_t root = connection_.Root();
    WindowManagerAreas areas;
    const auto geometryCookie = xcb_get_geometry(connection, root);
    const auto desktopCookie =
        askProperty(connection_, root, Atom::CurrentDesktop, XCB_ATOM_CARDINAL, 1);
    const auto workAreaCookie =
        askProperty(connection_, root, Atom::WorkArea, XCB_ATOM_CARDINAL, 4 * 64);
    if (const Reply<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(connection, geometryCookie, nullptr)})
        areas.root = QRect(0, 0, geometry->width, geometry->height);
    const std::vector<std::uint32_t> desktop = values(connection_, desktopCookie);
    const std::vector<std::uint32_t> workAreas = values(connection_, workAreaCookie);
    // With no desktop named the first is taken. For desktop 2 at least 12 values are needed and
    // values 8 to 11 are used; a shorter list leaves workArea as it was made.
    const std::size_t index = desktop.empty() ? 0 : desktop.front();
    if (workAreas.size() >= 4 * (index + 1)) {
        const std::uint32_t* area = &workAreas[4 * index];
        areas.workArea = QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    }

    // Every question of the windows goes out before the first answer is waited for.
    const std::vector<xcb_window_t> windows = candidates();
    struct Asked {
        xcb_get_property_cookie_t partial, whole;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (xcb_window_t window : windows)
        asked.push_back(
            {askProperty(connection_, window, Atom::WmStrutPartial, XCB_ATOM_CARDINAL, 12),
             askProperty(connection_, window, Atom::WmStrut, XCB_ATOM_CARDINAL, 4),
             xcb_get_window_attributes(connection, window)});
    docks_.clear();
    std::vector<xcb_window_t> shown;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // All three answers are collected before any window is skipped, as xcb holds on to a reply
        // nobody takes.
        const std::vector<std::uint32_t> partial = values(connection_, asked[i].partial);
        const std::vector<std::uint32_t> whole = values(connection_, asked[i].whole);
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, asked[i].attributes, nullptr));
        if (partial.size() < 12 && whole.size() < 4)
            continue;
        // Hidden docks are remembered and watched too, so a later configure notice of one still
        // drops the reading.
        docks_.push_back(windows[i]);
        if (attributes)
            watch(connection_, windows[i], attributes->your_event_mask);
        // A dock that is not on the screen reserves nothing.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto at = [](const std::vector<std::uint32_t>& v, int i) { return int(v[i]); };
        // WmStrutPartial wins where a window has both, as it also says which stretch of each edge
        // is taken.
        if (partial.size() >= 12)
            areas.struts.push_back(Strut{
                at(partial, 0), at(partial, 1), at(partial, 2), at(partial, 3), at(partial, 4),
                at(partial, 5), at(partial, 6), at(partial, 7), at(partial, 8), at(partial, 9),
                at(partial, 10), at(partial, 11), std::nullopt});
        else
            areas.struts.push_back(
                Strut::WholeEdges(at(whole, 0), at(whole, 1), at(whole, 2), at(whole, 3)));
        // shown and areas.struts must grow together: the loop below gives places[i] to struts[i].
        shown.push_back(windows[i]);
    }
    const std::vector<std::optional<QRect>> places = placesOf(shown);
    for (std::size_t i = 0; i < places.size(); ++i)
        areas.struts[i].window = places[i];
    // The requests made by watch have no reply to wait for and could otherwise stay in xcb's
    // buffer.
    connection_.Flush();
    return areas;
}

} // namespace forms::x11
