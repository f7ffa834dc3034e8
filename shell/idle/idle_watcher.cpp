#include "shell/idle/idle_watcher.h"

IdleWatcher::IdleWatcher(const IdleSettings& stored, std::optional<int> afterSeconds)
    : stored_(stored), afterSeconds_(afterSeconds)
{
}

int IdleWatcher::WatchSeconds() const
{
    if (stored_.start == IdleSwitch::Off) {
        return 0;
    }
    return afterSeconds_ ? *afterSeconds_ : stored_.minutes * 60;
}

WatcherActions IdleWatcher::SettingsChanged(const IdleSettings& stored)
{
    const int before = WatchSeconds();
    stored_ = stored;
    WatcherActions actions;
    if (WatchSeconds() != before) {
        // A new watch counts from now: the idle period so far is forgotten.
        actions.watchSeconds = WatchSeconds();
        idle_ = false;
    }
    return actions;
}

WatcherActions IdleWatcher::Idle()
{
    idle_ = true;
    return StartWhenDue();
}

WatcherActions IdleWatcher::Active()
{
    idle_ = false;
    return {};
}

WatcherActions IdleWatcher::SaverEnded()
{
    saverRunning_ = false;
    // The saver ends on input, which the source reports as activity of its
    // own; until then the session counts as idle no more either way: the
    // next saver waits for the next whole idle period.
    idle_ = false;
    return {};
}

WatcherActions IdleWatcher::Locked(bool locked)
{
    locked_ = locked;
    WatcherActions actions;
    actions.endSaver = locked && saverRunning_;
    return actions;
}

WatcherActions IdleWatcher::LockAsked()
{
    WatcherActions actions;
    actions.endSaver = saverRunning_;
    return actions;
}

WatcherActions IdleWatcher::Inhibited(bool inhibited)
{
    inhibited_ = inhibited;
    return {};
}

WatcherActions IdleWatcher::StartWhenDue()
{
    WatcherActions actions;
    if (idle_ && !saverRunning_ && !locked_ && !inhibited_ && WatchSeconds() > 0) {
        actions.startSaver = true;
        saverRunning_ = true;
    }
    return actions;
}
