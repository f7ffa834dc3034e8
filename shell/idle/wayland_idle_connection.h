#pragma once
// A connection of the watcher's own to the compositor, for the Wayland idle
// sources: the seat and one idle global bound, the connection read from the
// GLib main context whenever it has something.
#include <functional>
#include <memory>
#include <string>

#include <wayland-client.h>

class WaylandIdleConnection {
public:
    // nullptr when no compositor answers or it offers no global named
    // interface (of at least version 1) or no seat. The global is bound at
    // the lower of its version and maxVersion.
    static std::unique_ptr<WaylandIdleConnection> Open(const wl_interface* interface, uint32_t maxVersion);
    ~WaylandIdleConnection();
    WaylandIdleConnection(const WaylandIdleConnection&) = delete;
    WaylandIdleConnection& operator=(const WaylandIdleConnection&) = delete;

    wl_seat* Seat() const { return seat_; }
    void* Global() const { return global_; }
    // Sends what was asked; a connection that breaks reports to lost.
    void Flush();
    // From now on the connection is read as it has events; lost hears of
    // its end (once).
    void Attach(std::function<void(const std::string&)> lost);

private:
    WaylandIdleConnection() = default;
    static int Readable(int fd, unsigned condition, void* self);
    void Fail(const std::string& why);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    void* global_ = nullptr;
    const wl_interface* interface_ = nullptr;
    uint32_t maxVersion_ = 1;
    unsigned watch_ = 0;  // the GLib source id of the fd's watch
    std::function<void(const std::string&)> lost_;

    friend struct RegistryHandlers;
};
