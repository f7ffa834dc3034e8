#include "shell/posix/linux_program_start.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

constexpr const char* HugePageTunable = "glibc.malloc.hugetlb";
// Set in the environment of the restarted process only; its presence means
// "this is the restart", whatever became of GLIBC_TUNABLES meanwhile.
constexpr const char* RestartMarker = "ORINTHAL_RESTARTED";

bool Restarted = false;
char RealPath[PATH_MAX] = {};

// The kernel ran the dynamic loader itself ("ld.so orinthal ..."): then no
// loader was requested for the program (AT_BASE is 0), /proc/self/exe names
// the loader, and only the loader knows which file it loaded as the program.
bool StartedThroughLoader()
{
    return getauxval(AT_BASE) == 0;
}

void ResolveProgramPath()
{
    if (!StartedThroughLoader()) {
        const ssize_t length = readlink("/proc/self/exe", RealPath, sizeof RealPath - 1);
        RealPath[length > 0 ? length : 0] = '\0';
        return;
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ResolveProgramPath), &info) == 0 || info.dli_fname == nullptr ||
        realpath(info.dli_fname, RealPath) == nullptr) {
        RealPath[0] = '\0';
    }
}

}  // namespace

void NoteProgramStart()
{
    Restarted = std::getenv(RestartMarker) != nullptr;
    unsetenv(RestartMarker);
    ResolveProgramPath();
    // A picture's blocks (a few MB each, made and freed every cycle) come
    // straight from mmap and go back when freed. glibc's sliding threshold
    // would move them into the heap after the first free, where freed ones
    // stay resident between the others.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // One heap for every thread: the second thread's decoding and glyphs
    // then reuse what the first has freed (and the reverse), rather than
    // keep an arena of their own resident beside it.
    mallopt(M_ARENA_MAX, 1);
}

void ReturnFreedMemory()
{
    malloc_trim(0);
}

const char* ProgramPath()
{
    return RealPath;
}

void RestartWithHugePageHeap(char** argv)
{
    // Never twice, whatever glibc made of the setting; under secure execution
    // (setuid, setgid, file capabilities) glibc drops it from the restarted
    // process anyway; through the loader, exec would start the program
    // without it.
    if (Restarted || getauxval(AT_SECURE) != 0 || StartedThroughLoader() || RealPath[0] == '\0') {
        return;
    }
    const char* given = std::getenv("GLIBC_TUNABLES");
    if (given != nullptr && std::strstr(given, HugePageTunable) != nullptr) {
        return;  // already chosen, here or by the user
    }
    const bool hadTunables = given != nullptr;
    const std::string current = hadTunables ? given : "";
    const std::string tunable = std::string(HugePageTunable) + "=1";
    const std::string value = current.empty() ? tunable : current + ":" + tunable;
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0 || setenv(RestartMarker, "1", 1) != 0) {
        return;
    }
    // By its path, not /proc/self/exe: the kernel names the process after the
    // file it runs, and it must stay "orinthal" for pgrep, ps -C and killall.
    execv(RealPath, argv);
    // Could not: run on as we are, with the environment as it was.
    unsetenv(RestartMarker);
    if (hadTunables) {
        setenv("GLIBC_TUNABLES", current.c_str(), 1);
    } else {
        unsetenv("GLIBC_TUNABLES");
    }
}
