// The older Wayland idle source, org_kde_kwin_idle (sway 1.7, KWin before
// 5.27 and other older compositors). sway turns its idle reports off while
// an idle inhibitor is held, so the compositor honours inhibitors here too.
#include <idle-client-protocol.h>

#include "shell/idle/idle_source.h"
#include "shell/idle/wayland_idle_connection.h"

namespace {

class KdeIdleSource final : public IdleSource {
public:
    // The connection is owned here, and its loss reaches events_ as Lost with the reason the
    // connection gives. The callback captures this, so it must not outlive this object.
    KdeIdleSource(IdleEvents& events, std::unique_ptr<WaylandIdleConnection> connection)
        : events_(events), connection_(std::move(connection))
    {
        connection_->Attach([this](const std::string& why) { events_.Lost(why); });
    }
    // The timeout object is released while connection_ still exists, because members are destroyed
    // only after this body has run.
    ~KdeIdleSource() override { Stop(); }

    const char* Name() const override { return "org_kde_kwin_idle"; }

    void Watch(int seconds) override
    {
        // Each call replaces the earlier timeout, so at most one is registered. Seconds of zero or
        // less leave none, and then no idle reports arrive.
        Stop();
        if (seconds > 0) {
            auto* idle = static_cast<org_kde_kwin_idle*>(connection_->Global());
            timeout_ = org_kde_kwin_idle_get_idle_timeout(idle, connection_->Seat(),
                                                          static_cast<uint32_t>(seconds) * 1000u);
            // Both callbacks get this as data, which is how the static functions reach events_.
            org_kde_kwin_idle_timeout_add_listener(timeout_, &Listener, this);
        }
        // Flushed on both branches, so a release from Stop reaches the compositor even when no new
        // timeout is made.
        connection_->Flush();
    }

private:
    void Stop()
    {
        if (timeout_ != nullptr) {
            org_kde_kwin_idle_timeout_release(timeout_);
            timeout_ = nullptr;
        }
    }

    static void Idle(void* data, org_kde_kwin_idle_timeout*) { static_cast<KdeIdleSource*>(data)->events_.Idle(); }
    static void Resumed(void* data, org_kde_kwin_idle_timeout*)
    {
        static_cast<KdeIdleSource*>(data)->events_.Active();
    }
    // The order follows the listener struct: Idle answers the idle event, and Resumed answers the
    // resumed event.
    static constexpr org_kde_kwin_idle_timeout_listener Listener = {Idle, Resumed};

    IdleEvents& events_;
    std::unique_ptr<WaylandIdleConnection> connection_;
    // Null while no timeout is registered, which is how Stop avoids a second release.
    org_kde_kwin_idle_timeout* timeout_ = nullptr;
};

}  // namespace

std::unique_ptr<IdleSource> OpenKdeIdle(IdleEvents& events)
{
    // Binds org_kde_kwin_idle at version 1. A null connection, for whatever reason, gives no
    // source at all.
    auto connection = WaylandIdleConnection::Open(&org_kde_kwin_idle_interface, 1);
    if (connection == nullptr) {
        return nullptr;
    }
    return std::make_unique<KdeIdleSource>(events, std::move(connection));
}
