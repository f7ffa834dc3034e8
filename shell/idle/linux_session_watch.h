#pragma once
// What the desktop session says over D-Bus that the watcher must honour:
// that the session locked (logind's LockedHint and Lock signal, the desktop's
// screen saver's ActiveChanged) and, on GNOME, that an idle inhibitor is
// held (the session manager's InhibitedActions), which mutter's idle
// monitor leaves to its clients.
#include <functional>
#include <string>

#include <gio/gio.h>

enum class LockEvent {
    Locked,    // the session is locked (or the desktop's screen saver active)
    Unlocked,  // back again
    LockAsked  // logind asks the session to lock: its locker comes next
};

class SessionWatch {
public:
    SessionWatch(std::function<void(LockEvent)> lockChanged, std::function<void(bool inhibited)> inhibitChanged);
    ~SessionWatch();
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

    // GNOME opens its Activities overview at login: a saver started while it
    // is open would stay a thumbnail in it, unseen and without the
    // keyboard. Asks gnome-shell to close it (nothing where it does not run).
    void CloseOverview();

private:
    void WatchLogind();
    void WatchSessionBus();
    void ReadInhibitedActions(GVariant* value);

    std::function<void(LockEvent)> lockChanged_;
    std::function<void(bool)> inhibitChanged_;
    GDBusConnection* system_ = nullptr;
    GDBusConnection* session_ = nullptr;
    std::string sessionPath_;  // logind's object of this session
    guint subscriptions_[5] = {};
    bool inhibited_ = false;
};

// The session-bus saver host of an X11 desktop that already runs (it starts
// its savers itself on idle), as the user knows it; empty when none does.
std::string RunningSessionSaverHost();
