// orinthal-idle, which "orinthal --idle" runs: the resident watcher. It
// picks the session's idle source, and when the session has been idle for
// the stored delay it starts the full-screen saver, waits for it to end,
// then waits for the next idle period. Everything wakes one GLib main loop:
// the idle source, the settings file's inotify watch, the session's D-Bus
// signals, the saver's end and the closing signals.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings/linux_settings_file.h"
#include "shell/options/idle_options.h"
#include "shell/idle/idle_source.h"
#include "shell/idle/idle_watcher.h"
#include "shell/idle/linux_session_watch.h"
#include "shell/idle/linux_settings_watch.h"
#include "shell/idle/posix_saver_child.h"
#include "shell/driver/lifecycle_trace.h"
#include "util/printable_line.h"

namespace {

void Say(const std::string& line)
{
    std::fprintf(stderr, "orinthal: %s\n", PrintableLine(line).c_str());
}

class Watcher final : public IdleEvents {
public:
    Watcher(const IdleOptions& options, GMainLoop* loop)
        : loop_(loop), watcher_(LoadIdleSettings(), options.afterSeconds), program_(SaverProgramPath())
    {
    }

    // False, with the reason said, when no source answers or a host refuses.
    bool Open(int* status)
    {
        source_ = OpenExtIdleNotifier(*this);
        source_ = source_ ? std::move(source_) : OpenKdeIdle(*this);
        source_ = source_ ? std::move(source_) : OpenMutterIdleMonitor(*this);
        if (!source_) {
            std::string host = RunningSessionSaverHost();
            if (host.empty()) {
                source_ = OpenX11IdleTime(*this, &host);
            }
            if (!host.empty()) {
                Say(host + " already starts screen savers in this session: choose orinthal there, not --idle");
                *status = 1;
                return false;
            }
        }
        if (!source_) {
            Say("--idle found nothing to tell it when the session is idle: no Wayland compositor with "
                "ext_idle_notifier_v1 or org_kde_kwin_idle, no GNOME idle monitor, no X display");
            *status = 1;
            return false;
        }
        TraceStep("idle-source %s", source_->Name());
        settings_ = std::make_unique<SettingsWatch>(SettingsFilePath(), [this] { Apply(watcher_.SettingsChanged(LoadIdleSettings())); });
        session_ = std::make_unique<SessionWatch>(
            [this](LockEvent event) {
                TraceStep("%s", event == LockEvent::Locked     ? "locked"
                                : event == LockEvent::Unlocked ? "unlocked"
                                                               : "lock-asked");
                Apply(event == LockEvent::LockAsked ? watcher_.LockAsked()
                                                    : watcher_.Locked(event == LockEvent::Locked));
            },
            [this](bool inhibited) {
                TraceStep("%s", inhibited ? "inhibited" : "not-inhibited");
                Apply(watcher_.Inhibited(inhibited));
            });
        WatcherActions first;
        first.watchSeconds = watcher_.WatchSeconds();
        Apply(first);
        return true;
    }

    void Idle() override
    {
        TraceStep("idle");
        Apply(watcher_.Idle());
    }
    void Active() override
    {
        TraceStep("active");
        Apply(watcher_.Active());
    }
    void Lost(const std::string& why) override
    {
        // The session's end, as a rule: the watcher ends with it.
        Say(std::string(source_->Name()) + ": " + why);
        TraceStep("idle-source lost");
        g_main_loop_quit(loop_);
    }

    // Before the process ends: the saver with it.
    void End()
    {
        if (saver_ > 0) {
            EndSaver(saver_);
            int status = 0;
            while (waitpid(saver_, &status, 0) < 0 && errno == EINTR) {
            }
            saver_ = -1;
        }
    }

private:
    void Apply(const WatcherActions& actions)
    {
        if (actions.watchSeconds) {
            TraceStep("watch %d", *actions.watchSeconds);
            source_->Watch(*actions.watchSeconds);
        }
        if (actions.endSaver && saver_ > 0) {
            TraceStep("saver-end");
            EndSaver(saver_);
        }
        if (actions.startSaver) {
            session_->CloseOverview();
            std::string problem;
            saver_ = program_.empty() ? -1 : StartSaver(program_, &problem);
            if (saver_ < 0) {
                Say(program_.empty() ? "cannot find the saver program beside this one" : problem);
                watcher_.SaverEnded();
                return;
            }
            TraceStep("saver-start");
            g_child_watch_add(saver_, &Watcher::SaverEnded, this);
        }
    }

    static void SaverEnded(GPid, int status, void* data)
    {
        auto* self = static_cast<Watcher*>(data);
        self->saver_ = -1;
        TraceStep("saver-ended %d", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        self->Apply(self->watcher_.SaverEnded());
    }

    GMainLoop* loop_;
    IdleWatcher watcher_;
    std::string program_;
    std::unique_ptr<IdleSource> source_;
    std::unique_ptr<SettingsWatch> settings_;
    std::unique_ptr<SessionWatch> session_;
    pid_t saver_ = -1;
};

// One watcher per display: a second (the autostart entry beside the user
// unit, or one started by hand) would start a second saver. The lock is
// the runtime folder's, so it goes with the session.
bool TakeSessionLock(int* fd)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    if (runtime == nullptr || runtime[0] != '/') {
        return true;  // nowhere private to keep it: no guard
    }
    std::string display = wayland != nullptr && wayland[0] != '\0' ? wayland : x11 != nullptr ? x11 : "";
    for (char& c : display) {
        c = c == '/' ? '_' : c;
    }
    const std::string path = std::string(runtime) + "/orinthal-idle-" + display + ".lock";
    *fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return *fd < 0 || flock(*fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

gboolean Quit(void* loop)
{
    TraceStep("close signal");
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const IdleCommandLine parsed = ParseIdleCommandLine(arguments);
    if (!parsed.ok) {
        Say(parsed.error);
        return 2;
    }
    int lock = -1;
    if (!TakeSessionLock(&lock)) {
        Say("--idle already runs in this session");
        return 0;
    }
    OpenLifecycleTrace();
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        g_unix_signal_add(signal, &Quit, loop);
    }
    int status = 0;
    {
        Watcher watcher(parsed.options, loop);
        if (watcher.Open(&status)) {
            g_main_loop_run(loop);
            watcher.End();
            TraceStep("exit 0");
        }
    }
    g_main_loop_unref(loop);
    return status;
}
