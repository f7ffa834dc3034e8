/*
 * Opens a private Wayland connection, binding the first seat and the first global of the requested
 * interface during one registry roundtrip. Once Attach is called, the GLib main loop hands the
 * connection's events to Readable. Readable dispatches them and flushes any requests the handlers
 * queued. Any read or write failure goes through Fail, which calls the lost callback at most once.
 * Destruction removes the GLib source before releasing the proxies and closing the display.
 */
#include "shell/idle/wayland_idle_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <glib-unix.h>
#include <glib.h>

struct RegistryHandlers {
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
    {
        auto* self = static_cast<WaylandIdleConnection*>(data);
        // Later seats and further globals of the same interface are ignored; the seat is bound at
        // version 1.
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
            // The first seat: the one a single-user desktop has.
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (std::strcmp(interface, self->interface_->name) == 0 && self->global_ == nullptr) {
            // A compositor offering version 3 with maxVersion_ 1 is bound at version 1.
            self->global_ = wl_registry_bind(registry, name, self->interface_, std::min(version, self->maxVersion_));
        }
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}
};

namespace {
constexpr wl_registry_listener RegistryListener = {RegistryHandlers::Global, RegistryHandlers::GlobalRemove};
}

std::unique_ptr<WaylandIdleConnection> WaylandIdleConnection::Open(const wl_interface* interface,
                                                                   uint32_t maxVersion)
{
    std::unique_ptr<WaylandIdleConnection> connection(new WaylandIdleConnection);
    connection->interface_ = interface;
    connection->maxVersion_ = maxVersion;
    // wl_display_connect reads $WAYLAND_DISPLAY (or the default socket).
    connection->display_ = wl_display_connect(nullptr);
    if (connection->display_ == nullptr) {
        return nullptr;
    }
    connection->registry_ = wl_display_get_registry(connection->display_);
    wl_registry_add_listener(connection->registry_, &RegistryListener, connection.get());
    // One roundtrip delivers the initial globals, so both must be bound by its end. On failure,
    // the unique_ptr's destructor releases whatever was bound.
    if (wl_display_roundtrip(connection->display_) < 0 || connection->global_ == nullptr ||
        connection->seat_ == nullptr) {
        return nullptr;
    }
    return connection;
}

WaylandIdleConnection::~WaylandIdleConnection()
{
    if (watch_ != 0) {
        g_source_remove(watch_);
    }
    if (global_ != nullptr) {
        wl_proxy_destroy(static_cast<wl_proxy*>(global_));
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    if (display_ != nullptr) {
        wl_display_disconnect(display_);
    }
}

void WaylandIdleConnection::Flush()
{
    // EAGAIN means the socket buffer is full and the rest stays queued; any other error ends the
    // connection.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        Fail("the compositor's connection broke");
    }
}

void WaylandIdleConnection::Attach(std::function<void(const std::string&)> lost)
{
    lost_ = std::move(lost);
    watch_ = g_unix_fd_add(wl_display_get_fd(display_), static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP),
                           reinterpret_cast<GUnixFDSourceFunc>(&WaylandIdleConnection::Readable), this);
}

int WaylandIdleConnection::Readable(int, unsigned condition, void* data)
{
    auto* self = static_cast<WaylandIdleConnection*>(data);
    // Readable: wl_display_dispatch reads what is there without waiting and
    // runs the handlers, which may send requests of their own.
    if ((condition & G_IO_IN) == 0 || wl_display_dispatch(self->display_) < 0) {
        self->watch_ = 0;
        self->Fail("the compositor closed the connection");
        return G_SOURCE_REMOVE;
    }
    self->Flush();
    return G_SOURCE_CONTINUE;
}

void WaylandIdleConnection::Fail(const std::string& why)
{
    // Moving the callback out before calling it keeps a second failure silent, even one raised
    // from inside lost.
    if (lost_) {
        auto lost = std::move(lost_);
        lost_ = nullptr;
        lost(why);
    }
}
