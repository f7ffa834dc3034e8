// Start-up of the real program, from the moment it is spawned to its first
// presented frame. The program writes a line to ORINTHAL_TRACE after each
// lifecycle step; the trace here is a FIFO, so each line is timestamped on
// arrival: "tick 1" comes right after the first frame's buffer swap.
//   headless: --snapshot FILE --frames 1 (EGL, no X server)
//   window:   a window of its own on $DISPLAY (Xvfb in scripts/bench); its
//             first tick falls one 50 ms timer period after start-up, as a
//             window timer's does, and that wait is part of the figure.
// Each benchmark alternates two starts: the program as it runs (the pictures
// and the font's glyphs prepared on a second thread) and its serial start
// (ORINTHAL_SERIAL_START=1), so both are measured side by side at the same
// load. The iteration time is the start as it runs.
// Counters, each the median over its starts: when each lifecycle step ended
// (ms from the spawn), with "serial_" for the serial start, and the
// program's resident set as each step's line arrived (MB; read from /proc
// at that moment, so approximate), which splits the start-up into its parts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "startup_steps.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int StepCount = static_cast<int>(std::size(StartupSteps));

struct StartTimes {
    StartTimes() { std::fill(std::begin(at), std::end(at), -1.0); }
    double at[StepCount];  // seconds from the spawn
    double rssMb[StepCount] = {};
    double firstFrame = -1;
    double mainCpuMs = 0;     // CPU of the program's first thread, read as the first frame arrives
    double processCpuMs = 0;  // CPU of all its threads (the driver's included) at that moment
};

// utime + stime of a /proc stat file, in ms; the fields after the command name.
double StatCpuMs(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return 0;
    char text[1024] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[got] = '\0';
    const char* rest = std::strrchr(text, ')');
    if (rest == nullptr) return 0;
    unsigned long long utime = 0, stime = 0;
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    if (std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return 0;
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ResidentMb(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    }
    std::fclose(file);
    return kb / 1024;
}

// Spawns the program and reads its trace until the first tick; then ends it.
bool TimeOneStart(const std::vector<std::string>& arguments, bool serial, StartTimes* times, std::string* error)
{
    char folder[] = "/tmp/orinthal-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        *error = "mkdtemp failed";
        return false;
    }
    const std::string fifo = std::string(folder) + "/trace";
    const std::string config = std::string(folder) + "/config";
    if (mkfifo(fifo.c_str(), 0600) != 0) {
        *error = "mkfifo failed";
        return false;
    }
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    std::vector<std::string> environment = {"ORINTHAL_TRACE=" + fifo, "XDG_CONFIG_HOME=" + config,
                                            std::string("ORINTHAL_SERIAL_START=") + (serial ? "1" : "0")};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "ORINTHAL_TRACE=", 15) != 0 && std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0 &&
            std::strncmp(*entry, "ORINTHAL_SERIAL_START=", 22) != 0) {
            environment.emplace_back(*entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvStrings = arguments;
    std::vector<char*> argv;
    for (std::string& argument : argvStrings) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        *error = "cannot start " + arguments[0];
        close(reader);
        return false;
    }

    std::string pending;
    const Clock::time_point limit = start + std::chrono::seconds(30);
    while (times->firstFrame < 0 && Clock::now() < limit) {
        pollfd watched{reader, POLLIN, 0};
        poll(&watched, 1, 100);
        char buffer[512];
        const ssize_t got = read(reader, buffer, sizeof buffer);
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        if (got > 0) {
            pending.append(buffer, static_cast<std::size_t>(got));
        }
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            for (int step = 0; step < StepCount; ++step) {
                const std::string name = StartupSteps[step].traceLine;
                if (line == name || (step == 0 && line.rfind("create ", 0) == 0)) {
                    times->at[step] = now;
                    times->rssMb[step] = ResidentMb(child);
                }
            }
            if (line == StartupSteps[StepCount - 1].traceLine) {
                times->firstFrame = now;
                const std::string proc = "/proc/" + std::to_string(child);
                times->mainCpuMs = StatCpuMs(proc + "/task/" + std::to_string(child) + "/stat");
                times->processCpuMs = StatCpuMs(proc + "/stat");
            }
        }
        int status = 0;
        if (times->firstFrame < 0 && waitpid(child, &status, WNOHANG) == child) {
            child = 0;
            break;
        }
    }
    if (child != 0) {
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(reader);
    const std::string cleanup = std::string("rm -rf '") + folder + "'";
    [[maybe_unused]] int removed = std::system(cleanup.c_str());
    if (times->firstFrame < 0) {
        *error = "no first frame within 30 s";
        return false;
    }
    return true;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void StartUp(benchmark::State& state, bool headless)
{
    const char* program = std::getenv("ORINTHAL_PROGRAM");
    if (program == nullptr) program = ORINTHAL_PROGRAM_PATH;
    if (!headless && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY for the window case");
        return;
    }
    std::vector<std::string> arguments = {program};
    if (headless) {
        arguments.insert(arguments.end(), {"--snapshot", "/tmp/orinthal-startup-bench.png", "--frames", "1"});
    }
    // [serial][step]
    std::vector<double> at[2][StepCount];
    std::vector<double> rss[2][StepCount];
    std::vector<double> mainCpu[2];
    std::vector<double> processCpu[2];
    // Which of the two goes first alternates too: a start right after another
    // can find the X server or the kernel still busy with the one before.
    bool serialFirst = true;
    for (auto _ : state) {
        const bool order[2] = {serialFirst, !serialFirst};
        serialFirst = !serialFirst;
        for (const bool serial : order) {
            StartTimes times;
            std::string error;
            if (!TimeOneStart(arguments, serial, &times, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (!serial) state.SetIterationTime(times.firstFrame);
            mainCpu[serial].push_back(times.mainCpuMs);
            processCpu[serial].push_back(times.processCpuMs);
            for (int step = 0; step < StepCount; ++step) {
                at[serial][step].push_back(times.at[step] * 1000);
                rss[serial][step].push_back(times.rssMb[step]);
            }
        }
    }
    for (int step = 0; step < StepCount; ++step) {
        for (const bool serial : {false, true}) {
            const std::string prefix = serial ? "serial_" : "";
            state.counters[prefix + StartupSteps[step].counter + "_ms"] = Median(at[serial][step]);
            state.counters[prefix + StartupSteps[step].counter + "_rss_mb"] = Median(rss[serial][step]);
        }
    }
    for (const bool serial : {false, true}) {
        const std::string prefix = serial ? "serial_" : "";
        state.counters[prefix + "main_thread_cpu_ms"] = Median(mainCpu[serial]);
        state.counters[prefix + "process_cpu_ms"] = Median(processCpu[serial]);
    }
    std::remove("/tmp/orinthal-startup-bench.png");
}

void HeadlessToFirstFrame(benchmark::State& state) { StartUp(state, true); }
void WindowToFirstFrame(benchmark::State& state) { StartUp(state, false); }

BENCHMARK(HeadlessToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
