// GNOME's idle source: mutter's org.gnome.Mutter.IdleMonitor on the session
// bus (GNOME offers no Wayland idle protocol). An idle watch for the delay,
// then a one-shot user-active watch; both answer with WatchFired.
#include <gio/gio.h>

#include "shell/idle/idle_source.h"

namespace {

constexpr const char* BusName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* ObjectPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* Interface = "org.gnome.Mutter.IdleMonitor";
// A call to a desktop that hangs must not hang the watcher's start.
constexpr int CallTimeoutMs = 5000;

class MutterIdleSource final : public IdleSource {
public:
    MutterIdleSource(IdleEvents& events, GDBusConnection* bus) : events_(events), bus_(bus)
    {
        fired_ = g_dbus_connection_signal_subscribe(bus_, BusName, Interface, "WatchFired", ObjectPath, nullptr,
                                                    G_DBUS_SIGNAL_FLAGS_NONE, &MutterIdleSource::Fired, this, nullptr);
        owner_ = g_bus_watch_name_on_connection(bus_, BusName, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                                &MutterIdleSource::Vanished, this, nullptr);
        cancel_ = g_cancellable_new();
    }
    ~MutterIdleSource() override
    {
        g_cancellable_cancel(cancel_);
        g_object_unref(cancel_);
        Stop();
        g_bus_unwatch_name(owner_);
        g_dbus_connection_signal_unsubscribe(bus_, fired_);
        g_object_unref(bus_);
    }

    const char* Name() const override { return "org.gnome.Mutter.IdleMonitor"; }

    void Watch(int seconds) override
    {
        Stop();
        if (seconds > 0) {
            const guint64 ms = static_cast<guint64>(seconds) * 1000;
            Call("AddIdleWatch", g_variant_new("(t)", ms), &idleWatch_);
        }
    }

private:
    // An Add*Watch call; its id lands in *id when the answer comes (a watch
    // stopped meanwhile is removed at once).
    void Call(const char* method, GVariant* parameters, guint* id)
    {
        const unsigned generation = generation_;
        *id = 0;
        struct Pending {
            MutterIdleSource* self;
            guint* id;
            unsigned generation;
        };
        g_dbus_connection_call(bus_, BusName, ObjectPath, Interface, method, parameters, G_VARIANT_TYPE("(u)"),
                               G_DBUS_CALL_FLAGS_NONE, CallTimeoutMs, cancel_,
                               [](GObject* bus, GAsyncResult* result, void* data) {
                                   auto* pending = static_cast<Pending*>(data);
                                   GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
                                   if (answer != nullptr) {
                                       guint id = 0;
                                       g_variant_get(answer, "(u)", &id);
                                       g_variant_unref(answer);
                                       // Cancelled calls end here too, the source gone.
                                       if (!g_cancellable_is_cancelled(pending->self->cancel_)) {
                                           pending->self->Answered(pending->id, id, pending->generation);
                                       }
                                   }
                                   delete pending;
                               },
                               new Pending{this, id, generation});
    }

    void Answered(guint* slot, guint id, unsigned generation)
    {
        if (generation != generation_) {
            Remove(id);  // a later Watch replaced this one before it was set
            return;
        }
        *slot = id;
    }

    void Remove(guint id)
    {
        if (id != 0) {
            g_dbus_connection_call(bus_, BusName, ObjectPath, Interface, "RemoveWatch", g_variant_new("(u)", id),
                                   nullptr, G_DBUS_CALL_FLAGS_NONE, CallTimeoutMs, nullptr, nullptr, nullptr);
        }
    }

    void Stop()
    {
        ++generation_;
        Remove(idleWatch_);
        Remove(activeWatch_);
        idleWatch_ = 0;
        activeWatch_ = 0;
    }

    static void Fired(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                      void* data)
    {
        auto* self = static_cast<MutterIdleSource*>(data);
        guint id = 0;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)"))) {
            return;
        }
        g_variant_get(parameters, "(u)", &id);
        if (id != 0 && id == self->idleWatch_) {
            // A user-active watch fires once, on the first input after now.
            self->Call("AddUserActiveWatch", nullptr, &self->activeWatch_);
            self->events_.Idle();
        } else if (id != 0 && id == self->activeWatch_) {
            self->activeWatch_ = 0;  // mutter removed it as it fired
            self->events_.Active();
        }
    }

    static void Vanished(GDBusConnection*, const char*, void* data)
    {
        static_cast<MutterIdleSource*>(data)->events_.Lost("mutter's idle monitor left the session bus");
    }

    IdleEvents& events_;
    GDBusConnection* bus_;
    GCancellable* cancel_ = nullptr;
    guint fired_ = 0;
    guint owner_ = 0;
    guint idleWatch_ = 0;
    guint activeWatch_ = 0;
    unsigned generation_ = 0;
};

}  // namespace

std::unique_ptr<IdleSource> OpenMutterIdleMonitor(IdleEvents& events)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
        return nullptr;
    }
    // Answers only where mutter runs: its idle time, asked once.
    GVariant* idle = g_dbus_connection_call_sync(bus, BusName, ObjectPath, Interface, "GetIdletime", nullptr,
                                                 G_VARIANT_TYPE("(t)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, CallTimeoutMs,
                                                 nullptr, nullptr);
    if (idle == nullptr) {
        g_object_unref(bus);
        return nullptr;
    }
    g_variant_unref(idle);
    return std::make_unique<MutterIdleSource>(events, bus);
}
