// The Linux program `orinthal`: reads its command line, answers the modes
// that draw nothing, and runs the saver on the host the display asks for
// (headless for --snapshot).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include "resources/credits.h"
#include "shell/app/linux_display_dispatch.h"
#include "shell/driver/lifecycle_trace.h"
#include "shell/driver/startup_preparation.h"
#include "shell/headless/snapshot.h"
#include "shell/options/command_line.h"
#include "shell/options/program_version.h"
#include "shell/posix/linux_program_start.h"
#include "shell/posix/posix_close_signals.h"
#include "shell/posix/posix_close_watchdog.h"
#include "shell/posix/posix_seed.h"
#include "util/posix_file_io.h"
#include "util/printable_line.h"

namespace {

// The settings dialog lives in its own program beside this one, so that the
// saver never loads GTK. It gets this command line as it is (argv[0]
// included, which names the dialog's process as before); only a failure to
// start it returns here.
int RunSettingsProgram(char** argv)
{
    constexpr const char* SettingsProgram = "orinthal-settings";
    std::string path = ProgramPath();
    if (path.empty()) {
        std::fprintf(stderr, "orinthal: cannot open the settings dialog: cannot find this program's directory\n");
        return 1;
    }
    path.erase(path.rfind('/') + 1);
    path += SettingsProgram;
    execv(path.c_str(), argv);
    std::fprintf(stderr, "orinthal: cannot open the settings dialog: cannot run %s (%s)\n", PrintableLine(path).c_str(),
                 std::strerror(errno));
    return 1;
}

// The idle watcher too: a program of its own beside this one, so that the
// saver never loads GLib's D-Bus; it reads this command line again.
int RunIdleProgram(char** argv)
{
    std::string path = ProgramPath();
    if (path.empty()) {
        std::fprintf(stderr, "orinthal: cannot watch for idle: cannot find this program's directory\n");
        return 1;
    }
    path.erase(path.rfind('/') + 1);
    path += "orinthal-idle";
    execv(path.c_str(), argv);
    std::fprintf(stderr, "orinthal: cannot watch for idle: cannot run %s (%s)\n", PrintableLine(path).c_str(),
                 std::strerror(errno));
    return 1;
}

// Writes text whole; false when it did not all get there (a full disk, a
// closed descriptor), which the exit status then says.
bool WriteText(FILE* stream, const std::string& text)
{
    std::fputs(text.c_str(), stream);
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

}  // namespace

static int RunProgram(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const CommandLineResult parsed = ParseCommandLine(arguments);
    if (!parsed.ok) {
        const bool told = WriteText(stderr, "orinthal: " + PrintableLine(parsed.error) + "\n" + UsageText());
        return told ? 2 : 1;
    }
    SaverOptions options = parsed.options;
    switch (options.mode) {
    case SaverMode::Help:
        return WriteText(stdout, UsageText()) ? 0 : 1;
    case SaverMode::Credits:
        return WriteText(stdout, CreditsText()) ? 0 : 1;
    case SaverMode::Version:
        return WriteText(stdout, std::string("orinthal ") + ProgramVersion + "\n") ? 0 : 1;
    case SaverMode::Configure:
        return RunSettingsProgram(argv);
    case SaverMode::Idle:
        return RunIdleProgram(argv);
    default:
        break;
    }
    if (const int refused = RefuseUnshowableRun(options); refused != 0) {
        return refused;
    }

    RestartWithHugePageHeap(argv);
    // The sky's seed is fixed here, once: the one given, else the time's.
    options.seed = options.seed ? *options.seed : TimeAndProcessSeed();
    // The pictures and the font's glyphs on the second core while this one
    // loads the GL driver. That thread starts with every signal blocked, so
    // they all reach this one (and its reads are never interrupted). A
    // snapshot whose target will be refused does no work at all.
    // The program's own, ended (its thread joined) before this returns.
    StartupPreparation preparation;
    const bool refusedSnapshot =
        options.mode == SaverMode::Snapshot && !SnapshotTargetProblem(options.snapshotPath).empty();
    if (!refusedSnapshot) {
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        preparation.Start();
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    OpenLifecycleTrace();
    if (options.mode == SaverMode::Snapshot) {
        // No loop to wake: a signal ends a snapshot the default way.
        return RunSnapshot(options, preparation);
    }
    // The watchdog first: a signal may come while the display is connected.
    StartCloseWatchdog();
    InstallCloseSignalHandlers();
    const int status = RunOnChosenDisplay(options, preparation);
    if (!ClaimProcessEnd()) {
        AwaitProcessEnd();
    }
    if (status == 0 && ArrivedCloseSignal() != 0) {
        EndBySignal(ArrivedCloseSignal());
    }
    if (status == 0) {
        TraceStep("exit 0");
    }
    return status;
}

int main(int argc, char** argv)
{
    NoteProgramStart();
    // A message or a picture that cannot be written is an error, never the end.
    LetWritesFail();
    // The last resort: an allocation of ours that fails where nothing could
    // do without it ends the program with a message, not an abort and a core.
    try {
        return RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "orinthal: out of memory\n");
        return 1;
    }
}
