// The standard Wayland idle source, ext_idle_notifier_v1 (KWin 5.27 and
// later, sway 1.8 and later, most wlroots compositors). The compositor
// honours idle inhibitors itself: an inhibited session never reports idle.
#include <ext-idle-notify-v1-client-protocol.h>

#include "shell/idle/idle_source.h"
#include "shell/idle/wayland_idle_connection.h"

namespace {

class ExtIdleSource final : public IdleSource {
public:
    ExtIdleSource(IdleEvents& events, std::unique_ptr<WaylandIdleConnection> connection)
        : events_(events), connection_(std::move(connection))
    {
        // lost is called at most once, when the compositor's connection ends or breaks.
        connection_->Attach([this](const std::string& why) { events_.Lost(why); });
    }
    ~ExtIdleSource() override { Stop(); }

    const char* Name() const override { return "ext_idle_notifier_v1"; }

    void Watch(int seconds) override
    {
        Stop();
        // Zero or negative seconds leave no notification, so neither Idle nor Active arrives until
        // the next Watch.
        if (seconds > 0) {
            auto* notifier = static_cast<ext_idle_notifier_v1*>(connection_->Global());
            // The protocol's timeout is in milliseconds: 300 seconds ask for 300000.
            notification_ = ext_idle_notifier_v1_get_idle_notification(
                notifier, static_cast<uint32_t>(seconds) * 1000u, connection_->Seat());
            ext_idle_notification_v1_add_listener(notification_, &Listener, this);
        }
        // Flush runs on both paths, so the destroy request sent by Stop reaches the compositor
        // even when no new notification is made.
        connection_->Flush();
    }

private:
    void Stop()
    {
        if (notification_ != nullptr) {
            ext_idle_notification_v1_destroy(notification_);
            notification_ = nullptr;
        }
    }

    static void Idled(void* data, ext_idle_notification_v1*) { static_cast<ExtIdleSource*>(data)->events_.Idle(); }
    static void Resumed(void* data, ext_idle_notification_v1*)
    {
        static_cast<ExtIdleSource*>(data)->events_.Active();
    }
    // Listener entries follow the protocol's event order, idled then resumed.
    static constexpr ext_idle_notification_v1_listener Listener = {Idled, Resumed};

    IdleEvents& events_;
    std::unique_ptr<WaylandIdleConnection> connection_;
    ext_idle_notification_v1* notification_ = nullptr;
};

}  // namespace

std::unique_ptr<IdleSource> OpenExtIdleNotifier(IdleEvents& events)
{
    // Binds the notifier at version 1 at most.
    auto connection = WaylandIdleConnection::Open(&ext_idle_notifier_v1_interface, 1);
    if (connection == nullptr) {
        return nullptr;
    }
    return std::make_unique<ExtIdleSource>(events, std::move(connection));
}
