// On X11 with no saver host: the X server's own idle time, the SYNC
// extension's IDLETIME counter, with two alarms: one that fires as it rises
// past the delay (idle), one as it falls back under it (input). The server
// wakes us; nothing is polled.
#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <glib-unix.h>
#include <glib.h>

#include <cstring>

#include "shell/idle/idle_source.h"
#include "shell/idle/x11_saver_host.h"

namespace {

XSyncValue Milliseconds(long long ms)
{
    XSyncValue value;
    XSyncIntsToValue(&value, static_cast<unsigned>(ms & 0xffffffffLL), static_cast<int>(ms >> 32));
    return value;
}

class X11IdleSource final : public IdleSource {
public:
    X11IdleSource(IdleEvents& events, Display* display, XSyncCounter counter, int eventBase)
        : events_(events), display_(display), counter_(counter), eventBase_(eventBase)
    {
        watch_ = g_unix_fd_add(ConnectionNumber(display_), static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP),
                               &X11IdleSource::Readable, this);
    }
    ~X11IdleSource() override
    {
        if (watch_ != 0) {
            g_source_remove(watch_);
        }
        Stop();
        XCloseDisplay(display_);
    }

    const char* Name() const override { return "x11_idletime"; }

    void Watch(int seconds) override
    {
        Stop();
        if (seconds > 0) {
            const long long ms = static_cast<long long>(seconds) * 1000;
            idleAlarm_ = CreateAlarm(ms, XSyncPositiveTransition);
            activeAlarm_ = CreateAlarm(ms - 1, XSyncNegativeTransition);
            // A server idle longer than that already sees no rise past it
            // until the next input: it counts as idle from now.
            XSyncValue now;
            if (XSyncQueryCounter(display_, counter_, &now) &&
                (static_cast<long long>(XSyncValueHigh32(now)) << 32 | XSyncValueLow32(now)) >= ms) {
                alreadyIdle_ = g_idle_add(&X11IdleSource::AlreadyIdle, this);
            }
        }
        XFlush(display_);
    }

private:
    XSyncAlarm CreateAlarm(long long ms, XSyncTestType test)
    {
        XSyncAlarmAttributes attributes{};
        attributes.trigger.counter = counter_;
        attributes.trigger.value_type = XSyncAbsolute;
        attributes.trigger.wait_value = Milliseconds(ms);
        attributes.trigger.test_type = test;
        // A transition alarm with no delta stays armed for the next crossing.
        attributes.delta = Milliseconds(0);
        attributes.events = True;
        const unsigned long mask = XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType |
                                   XSyncCADelta | XSyncCAEvents;
        return XSyncCreateAlarm(display_, mask, &attributes);
    }

    static gboolean AlreadyIdle(void* data)
    {
        auto* self = static_cast<X11IdleSource*>(data);
        self->alreadyIdle_ = 0;
        self->events_.Idle();
        return G_SOURCE_REMOVE;
    }

    void Stop()
    {
        if (alreadyIdle_ != 0) {
            g_source_remove(alreadyIdle_);
            alreadyIdle_ = 0;
        }
        for (XSyncAlarm* alarm : {&idleAlarm_, &activeAlarm_}) {
            if (*alarm != None) {
                XSyncDestroyAlarm(display_, *alarm);
                *alarm = None;
            }
        }
    }

    static gboolean Readable(int, GIOCondition condition, void* data)
    {
        auto* self = static_cast<X11IdleSource*>(data);
        return self->ReadEvents(condition);
    }

    gboolean ReadEvents(GIOCondition condition)
    {
        // A connection that ended reads as nothing pending here; Xlib would
        // end the process on the next request, so the loss is reported first.
        if ((condition & (G_IO_ERR | G_IO_HUP)) != 0 || XEventsQueued(display_, QueuedAfterReading) < 0) {
            watch_ = 0;
            events_.Lost("the X server closed the connection");
            return G_SOURCE_REMOVE;
        }
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != eventBase_ + XSyncAlarmNotify) {
                continue;
            }
            const auto* alarm = reinterpret_cast<XSyncAlarmNotifyEvent*>(&event);
            if (alarm->alarm == idleAlarm_ && idleAlarm_ != None) {
                events_.Idle();
            } else if (alarm->alarm == activeAlarm_ && activeAlarm_ != None) {
                events_.Active();
            }
        }
        return G_SOURCE_CONTINUE;
    }

    IdleEvents& events_;
    Display* display_;
    XSyncCounter counter_;
    int eventBase_;
    XSyncAlarm idleAlarm_ = None;
    XSyncAlarm activeAlarm_ = None;
    unsigned watch_ = 0;
    unsigned alreadyIdle_ = 0;  // the GLib source of an idle report due at once
};

XSyncCounter FindIdleTimeCounter(Display* display)
{
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
    XSyncCounter found = None;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(counters[i].name, "IDLETIME") == 0) {
            found = counters[i].counter;
        }
    }
    if (counters != nullptr) {
        XSyncFreeSystemCounterList(counters);
    }
    return found;
}

}  // namespace

std::unique_ptr<IdleSource> OpenX11IdleTime(IdleEvents& events, std::string* refusal)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    if (const std::string host = RunningX11SaverHost(display); !host.empty()) {
        *refusal = host;
        XCloseDisplay(display);
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    XSyncCounter counter = None;
    if (XSyncQueryExtension(display, &eventBase, &errorBase) && XSyncInitialize(display, &major, &minor)) {
        counter = FindIdleTimeCounter(display);
    }
    if (counter == None) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11IdleSource>(events, display, counter, eventBase);
}
