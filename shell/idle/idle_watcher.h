#pragma once
// The watcher's decisions, apart from every source of events: when to start
// the saver, when to end it, and how long an idle period its source is to
// watch for. Pure, so that each sequence of events can be checked alone.
#include <optional>

#include "shell/options/idle_settings.h"

struct WatcherActions {
    bool startSaver = false;
    bool endSaver = false;
    // A new idle time to watch for, in seconds; 0 stops watching.
    std::optional<int> watchSeconds;

    bool operator==(const WatcherActions&) const = default;
};

class IdleWatcher {
public:
    // afterSeconds: --idle-after, over the stored delay for the whole run.
    IdleWatcher(const IdleSettings& stored, std::optional<int> afterSeconds);

    // The idle time watched for now; 0 while starting when idle is off.
    int WatchSeconds() const;

    WatcherActions SettingsChanged(const IdleSettings& stored);
    WatcherActions Idle();
    WatcherActions Active();
    WatcherActions SaverEnded();
    // The session locked (the saver ends: the lock screen is what shows) or
    // unlocked; while it is locked no saver starts.
    WatcherActions Locked(bool locked);
    // Asked to lock: the saver ends, the locker comes (and says Locked).
    WatcherActions LockAsked();
    // The desktop's own idle inhibitors (where its source does not honour
    // them itself): while one is held no saver starts.
    WatcherActions Inhibited(bool inhibited);

    bool SaverRunning() const { return saverRunning_; }

private:
    WatcherActions StartWhenDue();

    IdleSettings stored_;
    std::optional<int> afterSeconds_;
    bool idle_ = false;
    bool saverRunning_ = false;
    bool locked_ = false;
    bool inhibited_ = false;
};
