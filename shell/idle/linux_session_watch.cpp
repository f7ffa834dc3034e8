/*
 * Turns D-Bus signals into calls of the two callbacks given to SessionWatch: logind on the system
 * bus, and screen savers and GNOME's session manager on the session bus. The constructor resolves
 * this session's logind object and subscribes to its Lock signal and LockedHint changes. It then
 * subscribes to ActiveChanged on both screen-saver interfaces and to InhibitedActions changes, and
 * reads InhibitedActions once. Subscription ids sit in a fixed array: slots 0 and 1 belong to the
 * system bus and slots 2 to 4 to the session bus, which the destructor relies on. CloseOverview
 * and RunningSessionSaverHost are separate one-shot blocking queries.
 */
#include "shell/idle/linux_session_watch.h"

#include <unistd.h>

namespace {

// Bounds each blocking call below, so a service that hangs delays the caller by at most five
// seconds per call.
constexpr int CallTimeoutMs = 5000;
constexpr const char* Logind = "org.freedesktop.login1";
constexpr const char* LogindPath = "/org/freedesktop/login1";
constexpr const char* LogindManager = "org.freedesktop.login1.Manager";
constexpr const char* LogindSession = "org.freedesktop.login1.Session";
constexpr const char* Properties = "org.freedesktop.DBus.Properties";
constexpr const char* SessionManager = "org.gnome.SessionManager";
constexpr const char* SessionManagerPath = "/org/gnome/SessionManager";
// GsmInhibitorFlag: "inhibit the session being marked as idle".
constexpr guint32 InhibitIdle = 8;

// Returns the reply, or null on error, timeout or a reply whose type differs from answer; the
// caller owns a non-null reply. NO_AUTO_START keeps a query from launching a service that is not
// already running.
GVariant* CallSync(GDBusConnection* bus, const char* name, const char* path, const char* interface,
                   const char* method, GVariant* parameters, const char* answer)
{
    return g_dbus_connection_call_sync(bus, name, path, interface, method, parameters, G_VARIANT_TYPE(answer),
                                       G_DBUS_CALL_FLAGS_NO_AUTO_START, CallTimeoutMs, nullptr, nullptr);
}

// logind's object for the session this watcher serves: its own, or, for a
// user service outside every session, the user's graphical one.
std::string LogindSessionPath(GDBusConnection* bus)
{
    // Stays empty when neither lookup yields a session, and WatchLogind then skips its
    // subscriptions.
    std::string path;
    // GetSessionByPID fails for a process outside every session; only then does the user-based
    // fallback below run.
    if (GVariant* answer = CallSync(bus, Logind, LogindPath, LogindManager, "GetSessionByPID",
                                    g_variant_new("(u)", static_cast<guint32>(getpid())), "(o)")) {
        const char* found = nullptr;
        // "&o" borrows the string from answer, so it is copied into path before answer is freed.
        g_variant_get(answer, "(&o)", &found);
        path = found;
        g_variant_unref(answer);
        return path;
    }
    // Fallback: the user's object first, then its Display property, which names the user's
    // graphical session.
    GVariant* user = CallSync(bus, Logind, LogindPath, LogindManager, "GetUser",
                              g_variant_new("(u)", static_cast<guint32>(getuid())), "(o)");
    if (user == nullptr) {
        return path;
    }
    const char* userPath = nullptr;
    g_variant_get(user, "(&o)", &userPath);
    // Get wraps the property in a variant; its content must be a (so) pair of session id and path,
    // checked before unpacking.
    if (GVariant* display = CallSync(bus, Logind, userPath, Properties, "Get",
                                     g_variant_new("(ss)", "org.freedesktop.login1.User", "Display"), "(v)")) {
        GVariant* value = nullptr;
        g_variant_get(display, "(v)", &value);
        if (g_variant_is_of_type(value, G_VARIANT_TYPE("(so)"))) {
            const char* sessionPath = nullptr;
            // The null target skips the session id; only the path is kept.
            g_variant_get(value, "(&s&o)", nullptr, &sessionPath);
            // "/" when the user has no graphical session.
            path = std::string(sessionPath) == "/" ? "" : sessionPath;
        }
        g_variant_unref(value);
        g_variant_unref(display);
    }
    // userPath points into user, so user is freed only after its last use above.
    g_variant_unref(user);
    return path;
}

}  // namespace

// A missing bus or session leaves a connection null or subscription slots at zero, and the
// destructor handles either.
SessionWatch::SessionWatch(std::function<void(LockEvent)> lockChanged, std::function<void(bool)> inhibitChanged)
    : lockChanged_(std::move(lockChanged)), inhibitChanged_(std::move(inhibitChanged))
{
    WatchLogind();
    WatchSessionBus();
}

SessionWatch::~SessionWatch()
{
    // Slots still at zero were never subscribed.
    for (guint& subscription : subscriptions_) {
        if (subscription != 0) {
            // The first two are on the system bus, the rest on the session's.
            g_dbus_connection_signal_unsubscribe(&subscription - subscriptions_ < 2 ? system_ : session_, subscription);
        }
    }
    if (system_ != nullptr) {
        g_object_unref(system_);
    }
    if (session_ != nullptr) {
        g_object_unref(session_);
    }
}

void SessionWatch::WatchLogind()
{
    // On failure system_ stays null and slots 0 and 1 stay zero.
    system_ = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    if (system_ == nullptr) {
        return;
    }
    sessionPath_ = LogindSessionPath(system_);
    if (sessionPath_.empty()) {
        return;
    }
    // The sender and this session's own path filter out Lock signals aimed at other sessions; Lock
    // carries no arguments, so only LockAsked is reported.
    subscriptions_[0] = g_dbus_connection_signal_subscribe(
        system_, Logind, LogindSession, "Lock", sessionPath_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, void* self) {
            static_cast<SessionWatch*>(self)->lockChanged_(LockEvent::LockAsked);
        },
        this, nullptr);
    // The arg0 filter passes only PropertiesChanged for the Session interface on this object.
    subscriptions_[1] = g_dbus_connection_signal_subscribe(
        system_, Logind, Properties, "PropertiesChanged", sessionPath_.c_str(), LogindSession,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, void* data) {
            // The tuple is interface, changed values and invalidated names; a LockedHint listed
            // only as invalidated carries no value and is not reported.
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) {
                return;
            }
            GVariant* changed = g_variant_get_child_value(parameters, 1);
            gboolean locked = FALSE;
            // The callback runs only when LockedHint is among the changed values; other properties
            // in the same signal are ignored.
            if (g_variant_lookup(changed, "LockedHint", "b", &locked)) {
                static_cast<SessionWatch*>(data)->lockChanged_(locked ? LockEvent::Locked : LockEvent::Unlocked);
            }
            g_variant_unref(changed);
        },
        this, nullptr);
}

void SessionWatch::WatchSessionBus()
{
    // On failure session_ stays null, slots 2 to 4 stay zero, and no inhibit state is ever
    // reported.
    session_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (session_ == nullptr) {
        return;
    }
    // KDE's and other desktops' screen saver, and GNOME's shield: true when
    // the screen locks (or blanks), false when it is back.
    const GDBusSignalCallback activeChanged = [](GDBusConnection*, const char*, const char*, const char*,
                                                 const char*, GVariant* parameters, void* data) {
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) {
            gboolean active = FALSE;
            g_variant_get(parameters, "(b)", &active);
            static_cast<SessionWatch*>(data)->lockChanged_(active ? LockEvent::Locked : LockEvent::Unlocked);
        }
    };
    // Sender and path are left open, so any service emitting ActiveChanged on this interface
    // reaches the handler.
    subscriptions_[2] = g_dbus_connection_signal_subscribe(session_, nullptr, "org.freedesktop.ScreenSaver",
                                                           "ActiveChanged", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                           activeChanged, this, nullptr);
    // Same handler: either interface reports Locked or Unlocked from its boolean.
    subscriptions_[3] = g_dbus_connection_signal_subscribe(session_, nullptr, "org.gnome.ScreenSaver",
                                                           "ActiveChanged", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                           activeChanged, this, nullptr);
    // g_variant_lookup_value returns null when InhibitedActions is absent or not a uint32, and the
    // signal is then ignored.
    subscriptions_[4] = g_dbus_connection_signal_subscribe(
        session_, SessionManager, Properties, "PropertiesChanged", SessionManagerPath, SessionManager,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, void* data) {
            if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) {
                GVariant* changed = g_variant_get_child_value(parameters, 1);
                if (GVariant* actions = g_variant_lookup_value(changed, "InhibitedActions", G_VARIANT_TYPE_UINT32)) {
                    static_cast<SessionWatch*>(data)->ReadInhibitedActions(actions);
                    g_variant_unref(actions);
                }
                g_variant_unref(changed);
            }
        },
        this, nullptr);
    // Without this read, an inhibitor already held at start would only be seen at its next change.
    if (GVariant* answer = CallSync(session_, SessionManager, SessionManagerPath, Properties, "Get",
                                    g_variant_new("(ss)", SessionManager, "InhibitedActions"), "(v)")) {
        GVariant* value = nullptr;
        // The property arrives wrapped in v; ReadInhibitedActions checks the inner type.
        g_variant_get(answer, "(v)", &value);
        ReadInhibitedActions(value);
        g_variant_unref(value);
        g_variant_unref(answer);
    }
}

void SessionWatch::CloseOverview()
{
    // Answered before the saver maps its surfaces, so that they open on the
    // desktop rather than inside the overview; at once where no shell runs.
    if (session_ != nullptr) {
        // The blocking call waits for gnome-shell's reply; any error or missing reply is dropped,
        // and the empty reply is just freed.
        if (GVariant* answer = CallSync(session_, "org.gnome.Shell", "/org/gnome/Shell", Properties, "Set",
                                        g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive",
                                                      g_variant_new_boolean(FALSE)),
                                        "()")) {
            g_variant_unref(answer);
        }
    }
}

// Reports only transitions: inhibited_ starts false, so a first mask without the bit stays silent.
// A mask of 12 has bit 8 set and reports true once; a repeated 12 stays silent, and a later 4
// reports false.
void SessionWatch::ReadInhibitedActions(GVariant* value)
{
    if (!g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        return;
    }
    const bool inhibited = (g_variant_get_uint32(value) & InhibitIdle) != 0;
    if (inhibited != inhibited_) {
        inhibited_ = inhibited;
        inhibitChanged_(inhibited);
    }
}

// Probes each bus name in table order and returns the first owned host's display name. The generic
// org.gnome.ScreenSaver entry comes last, so a more specific name wins when several are owned.
std::string RunningSessionSaverHost()
{
    struct Host {
        const char* busName;
        const char* name;
    };
    static constexpr Host Hosts[] = {
        {"org.mate.ScreenSaver", "mate-screensaver"},
        {"org.xfce.ScreenSaver", "xfce4-screensaver"},
        {"org.cinnamon.ScreenSaver", "cinnamon-screensaver"},
        {"org.gnome.ScreenSaver", "the desktop's screen saver"},
    };
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
        return {};
    }
    std::string found;
    for (const Host& host : Hosts) {
        // A failed NameHasOwner call leaves owned false, so the search goes on to the next host.
        GVariant* answer = CallSync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", host.busName), "(b)");
        gboolean owned = FALSE;
        if (answer != nullptr) {
            g_variant_get(answer, "(b)", &owned);
            g_variant_unref(answer);
        }
        if (owned) {
            found = host.name;
            break;
        }
    }
    // g_bus_get_sync returned a reference to the shared session bus, released here.
    g_object_unref(bus);
    return found;
}
