/*
 * Asks the X server for the root window's size, the published work area and the space that dock
 * windows reserve, and keeps the answer between calls. One reader object, made at the first call
 * that finds a usable X11 connection, holds that answer and also sits in the application's native
 * event stream. An event that may alter the figures only discards them, and the next call asks the
 * server again. Without XCB in the build, or on another platform plugin, callers get an empty
 * optional.
 */
#include "platform/forms/X11WorkArea.h"

#if defined(ZIVO_HAVE_XCB)
#include "platform/forms/XcbEvents.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace forms::detail {

#if defined(ZIVO_HAVE_XCB)
namespace {

// XCB hands out replies allocated with malloc, and the caller owns them, so they must go back
// through free and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// These values index both AtomNames and the interned atoms, so the two lists must keep the same
// order.
enum AtomIndex { WorkAreaAtom, CurrentDesktopAtom, ClientListAtom, StrutPartialAtom, StrutAtom };
constexpr std::array<const char*, 5> AtomNames = {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP",
                                                  "_NET_CLIENT_LIST", "_NET_WM_STRUT_PARTIAL",
                                                  "_NET_WM_STRUT"};

// All requests are sent before the first reply is awaited, so five names cost about one round
// trip. The zero argument has the server create a name that does not exist yet, so the atom is
// already right if a window manager starts later. A failed request leaves XCB_ATOM_NONE.
std::array<xcb_atom_t, AtomNames.size()> internAtoms(xcb_connection_t* connection) {
    std::array<xcb_intern_atom_cookie_t, AtomNames.size()> cookies{};
    for (std::size_t i = 0; i < AtomNames.size(); ++i)
        cookies[i] =
            xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(AtomNames[i])), AtomNames[i]);
    std::array<xcb_atom_t, AtomNames.size()> atoms{};
    for (std::size_t i = 0; i < AtomNames.size(); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return atoms;
}

// `longs` caps the answer in 32-bit units, counted from the start of the property; anything beyond
// it is cut off.
xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t atom, xcb_atom_t type, std::uint32_t longs) {
    return xcb_get_property(connection, 0, window, atom, type, 0, longs);
}

// The 32-bit values of a property, empty when the window has none of that type.
std::vector<std::uint32_t> values(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    // A missing property answers with format 0. One of another type comes back with no value
    // bytes, so it ends as an empty list below.
    if (!reply || reply->format != 32)
        return {};
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 48 bytes make the 12 values of a full strut.
    return std::vector<std::uint32_t>(first,
                                      first + xcb_get_property_value_length(reply.get()) / 4);
}

void addEventMask(xcb_connection_t* connection, xcb_window_t window, std::uint32_t mask) {
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes || (attributes->your_event_mask & mask) == mask)
        return;
    // Setting a mask replaces this connection's whole selection on the window. The toolkit shares
    // the connection, so its events are kept by adding to the present mask.
    const std::uint32_t wanted = attributes->your_event_mask | mask;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &wanted);
}

// Keeps the last reading until the X server tells of a change: of the work area, the current
// desktop or the list of windows on the root, of a strut on a dock window, or of a dock window
// that is unmapped or goes away.
class PublishedAreaReader : public QObject, public QAbstractNativeEventFilter {
public:
    PublishedAreaReader(QObject* application, xcb_connection_t* connection)
        : QObject(application), connection_(connection), atoms_(internAtoms(connection)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // Structure events on the root report its change of size, property events the window
        // manager's updates.
        addEventMask(connection_, root_,
                     XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // The reference holds only until the reading is next discarded or replaced, so callers copy
    // what they keep.
    const WindowManagerAreas& Read() {
        if (!reading_)
            reading_ = readNow();
        return *reading_;
    }

    // Only discards the reading and never queries the server here, so a burst of events costs one
    // new reading at the next call. It returns false throughout, so the toolkit still handles
    // every event.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (const xcb_generic_event_t* event = XcbEventOfKind(type, message, XCB_PROPERTY_NOTIFY)) {
            const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (std::find(atoms_.begin(), atoms_.end(), notice->atom) != atoms_.end())
                reading_.reset();
        } else if (const xcb_generic_event_t* unmap =
                       XcbEventOfKind(type, message, XCB_UNMAP_NOTIFY)) {
            forgetIfDock(reinterpret_cast<const xcb_unmap_notify_event_t*>(unmap)->window);
        } else if (const xcb_generic_event_t* gone =
                       XcbEventOfKind(type, message, XCB_DESTROY_NOTIFY)) {
            forgetIfDock(reinterpret_cast<const xcb_destroy_notify_event_t*>(gone)->window);
        } else if (const xcb_generic_event_t* resized =
                       XcbEventOfKind(type, message, XCB_CONFIGURE_NOTIFY)) {
            if (reinterpret_cast<const xcb_configure_notify_event_t*>(resized)->window == root_)
                reading_.reset();
        }
        return false;
    }

private:
    // Other windows, such as menus, come and go often; their unmapping leaves the reading in
    // place.
    void forgetIfDock(xcb_window_t window) {
        if (std::find(docks_.begin(), docks_.end(), window) != docks_.end())
            reading_.reset();
    }

    // The windows that may hold struts: the window manager's clients, or with no window manager
    // the root's children.
    std::vector<xcb_window_t> candidates() {
        std::vector<std::uint32_t> clients =
            values(connection_,
                   askProperty(connection_, root_, atoms_[ClientListAtom], XCB_ATOM_WINDOW, 4096));
        if (!clients.empty())
            return std::vector<xcb_window_t>(clients.begin(), clients.end());
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        // The children lie inside the reply's own memory, so they are copied out before it is
        // freed.
        return std::vector<xcb_window_t>(children,
                                         children + xcb_query_tree_children_length(tree.get()));
    }

    WindowManagerAreas readNow() {
        WindowManagerAreas areas;
        const auto geometryCookie = xcb_get_geometry(connection_, root_);
        const auto desktopCookie =
            askProperty(connection_, root_, atoms_[CurrentDesktopAtom], XCB_ATOM_CARDINAL, 1);
        const auto workAreaCookie =
            askProperty(connection_, root_, atoms_[WorkAreaAtom], XCB_ATOM_CARDINAL, 4 * 64);
        if (Reply<xcb_get_geometry_reply_t> geometry{
                xcb_get_geometry_reply(connection_, geometryCookie, nullptr)})
            areas.root = QRect(0, 0, geometry->width, geometry->height);
        const std::vector<std::uint32_t> desktop = values(connection_, desktopCookie);
        const std::vector<std::uint32_t> workAreas = values(connection_, workAreaCookie);
        // The work area property holds four values per desktop. Desktop 1 starts at value 4 and
        // needs at least 8 values; if the list is shorter, no work area is reported and the struts
        // alone count. An unknown desktop is taken as the first.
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
                {askProperty(connection_, window, atoms_[StrutPartialAtom], XCB_ATOM_CARDINAL, 12),
                 askProperty(connection_, window, atoms_[StrutAtom], XCB_ATOM_CARDINAL, 4),
                 xcb_get_window_attributes(connection_, window)});
        // The list is rebuilt with each reading, so windows that no longer carry a strut drop out.
        docks_.clear();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const std::vector<std::uint32_t> partial = values(connection_, asked[i].partial);
            const std::vector<std::uint32_t> whole = values(connection_, asked[i].whole);
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection_, asked[i].attributes, nullptr));
            // All three replies have been collected by now, so none stays queued in the
            // connection. A window destroyed since it was listed yields empty values and is passed
            // over here too.
            if (partial.size() < 12 && whole.size() < 4)
                continue;
            // Recorded and watched before the test for being on the screen, so a hidden dock's
            // strut changes are noticed as well.
            docks_.push_back(windows[i]);
            if (attributes && (attributes->your_event_mask & DockEvents) != DockEvents) {
                const std::uint32_t mask = attributes->your_event_mask | DockEvents;
                xcb_change_window_attributes(connection_, windows[i], XCB_CW_EVENT_MASK, &mask);
            }
            // A dock that is not on the screen reserves nothing.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const auto at = [](const std::vector<std::uint32_t>& v, int i) { return int(v[i]); };
            // The partial strut wins when both are present; its twelve values come in the order of
            // Strut's fields.
            if (partial.size() >= 12)
                areas.struts.push_back(Strut{at(partial, 0), at(partial, 1), at(partial, 2),
                                             at(partial, 3), at(partial, 4), at(partial, 5),
                                             at(partial, 6), at(partial, 7), at(partial, 8),
                                             at(partial, 9), at(partial, 10), at(partial, 11)});
            else
                areas.struts.push_back(
                    Strut::WholeEdges(at(whole, 0), at(whole, 1), at(whole, 2), at(whole, 3)));
        }
        // The mask changes expect no reply, so they could otherwise linger in the output buffer
        // and the docks would go unwatched meanwhile.
        xcb_flush(connection_);
        return areas;
    }

    static constexpr std::uint32_t DockEvents =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

    xcb_connection_t* connection_;
    std::array<xcb_atom_t, AtomNames.size()> atoms_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> docks_;
    // Empty means that the server must be asked at the next Read.
    std::optional<WindowManagerAreas> reading_;
};

// The screen is measured at every move of a window: the common answer is one pointer's test.
PublishedAreaReader* reader() {
    // The application owns the reader as its parent; the pointer turns null when the application
    // deletes it, so a later call does not reach a dead object.
    static QPointer<PublishedAreaReader> reader;
    if (!reader.isNull())
        return reader.data();
    if (qGuiApp == nullptr)
        return nullptr;
    // Evaluated once, and only after the application is known to exist, since the answer is kept
    // for good.
    static const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    auto* x11 = onX11 ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return nullptr;
    reader = new PublishedAreaReader(QCoreApplication::instance(), x11->connection());
    return reader.data();
}

} // namespace
#endif

std::optional<WindowManagerAreas> PublishedAreas() {
#if defined(ZIVO_HAVE_XCB)
    if (PublishedAreaReader* published = reader())
        return published->Read();
#endif
    return std::nullopt;
}

} // namespace forms::detail
