#pragma once
// Where the watcher learns that the session has been idle for a while and
// is in use again. Each kind of desktop answers through a source of its own,
// one file each; all of them wake the watcher's one event loop (the GLib
// main context of the thread), none polls.
#include <memory>
#include <string>

class IdleEvents {
public:
    virtual void Idle() = 0;    // idle for the time watched for
    virtual void Active() = 0;  // in use again after Idle
    // The source is gone for good (its compositor or server ended); why is
    // one line.
    virtual void Lost(const std::string& why) = 0;

protected:
    ~IdleEvents() = default;
};

class IdleSource {
public:
    virtual ~IdleSource() = default;
    // The protocol or interface it reads, as the first trace line names it.
    virtual const char* Name() const = 0;
    // Watches for that many seconds of idleness from now on, in place of the
    // earlier watch; 0 stops watching.
    virtual void Watch(int seconds) = 0;
};

// Each opener answers nullptr when its desktop is not there or does not
// offer what it needs. They are tried in this order.
std::unique_ptr<IdleSource> OpenExtIdleNotifier(IdleEvents& events);
std::unique_ptr<IdleSource> OpenKdeIdle(IdleEvents& events);
std::unique_ptr<IdleSource> OpenMutterIdleMonitor(IdleEvents& events);
// refusal: set (and nullptr answered) when an X11 saver host already runs.
std::unique_ptr<IdleSource> OpenX11IdleTime(IdleEvents& events, std::string* refusal);
