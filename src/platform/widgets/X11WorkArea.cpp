#include "platform/widgets/X11WorkArea.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

namespace {

xcb_connection_t* x11Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, /*only_if_exists=*/1, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit cardinals of a root-window property; empty when it is missing or of another kind.
std::vector<uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property) {
    if (property == XCB_ATOM_NONE)
        return {};
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, property, XCB_ATOM_CARDINAL, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

struct Atoms {
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t workArea = XCB_ATOM_NONE;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
};

Atoms& atoms() {
    static Atoms a;
    return a;
}

} // namespace

X11WorkArea* X11WorkArea::instance() {
    static X11WorkArea* reader = []() -> X11WorkArea* {
        xcb_connection_t* connection = x11Connection();
        if (!connection)
            return nullptr;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        if (!screens.rem)
            return nullptr;
        Atoms& a = atoms();
        a.root = screens.data->root;
        a.workArea = internAtom(connection, "_NET_WORKAREA");
        a.currentDesktop = internAtom(connection, "_NET_CURRENT_DESKTOP");
        // Never deleted: Qt keeps a pointer to the filter until the application object goes.
        auto* created = new X11WorkArea;
        QCoreApplication::instance()->installNativeEventFilter(created);
        return created;
    }();
    return reader;
}

X11WorkArea::X11WorkArea() {
    reread();
}

void X11WorkArea::reread() {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const Atoms& a = atoms();
    // One rectangle per virtual desktop; the window manager may not say which one is current.
    const std::vector<uint32_t> area = cardinals(connection, a.root, a.workArea);
    const std::vector<uint32_t> current = cardinals(connection, a.root, a.currentDesktop);
    std::size_t desktop = current.empty() ? 0 : current.front();
    if ((desktop + 1) * 4 > area.size())
        desktop = 0;
    std::optional<QRect> next;
    if (area.size() >= 4) {
        const uint32_t* r = area.data() + desktop * 4;
        // Values past what a screen can be are a broken property, not a work area.
        if (r[0] <= 0x7fff && r[1] <= 0x7fff && r[2] > 0 && r[2] <= 0x7fff && r[3] > 0 && r[3] <= 0x7fff)
            next = QRect(int(r[0]), int(r[1]), int(r[2]), int(r[3]));
    }
    if (next == area_)
        return;
    area_ = next;
    if (onChange_)
        onChange_();
}

bool X11WorkArea::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    const Atoms& a = atoms();
    if (notify->window == a.root && notify->atom != XCB_ATOM_NONE &&
        (notify->atom == a.workArea || notify->atom == a.currentDesktop))
        reread();
    return false;
}

QRect stripArea(const QRect& screenGeometry, const QRect& availableGeometry, double devicePixelRatio,
                const std::optional<QRect>& nativeWorkArea) {
    if (!nativeWorkArea || devicePixelRatio <= 0)
        return availableGeometry;
    // Native pixels of this screen to logical ones: the corner stays, distances shrink.
    const QPoint origin = screenGeometry.topLeft();
    auto toLogical = [&](int nativeCoordinate, int originCoordinate) {
        return originCoordinate + int(std::ceil((nativeCoordinate - originCoordinate) / devicePixelRatio));
    };
    const QRect nativeScreen(origin, (QSizeF(screenGeometry.size()) * devicePixelRatio).toSize());
    const QRect overlap = nativeScreen & *nativeWorkArea;
    if (overlap.isEmpty())
        return availableGeometry;
    const int left = toLogical(overlap.left(), origin.x());
    const int top = toLogical(overlap.top(), origin.y());
    const int right = origin.x() + int((overlap.right() + 1 - origin.x()) / devicePixelRatio) - 1;
    const int bottom = origin.y() + int((overlap.bottom() + 1 - origin.y()) / devicePixelRatio) - 1;
    const QRect work(QPoint(left, top), QPoint(right, bottom));
    const QRect both = availableGeometry & work;
    return both.isEmpty() ? availableGeometry : both;
}

} // namespace platform
