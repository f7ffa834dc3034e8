#include "shell/posix/posix_resource_shortage.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Room that a context, a surface and a frame need at the least; a process
// that cannot map this much more has run out of memory.
constexpr std::size_t MemoryProbeBytes = 64u << 20;
// Address space that loading the GL driver (Mesa with LLVM) and compiling
// its first shaders take; a limit that leaves less makes the driver fail in
// ways it reports as anything but memory ("cannot open shared object file").
constexpr long long DriverAddressSpaceMb = 512;

long long AddressSpaceInUseMb()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) return -1;
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmSize: %lld kB", &kb) == 1) break;
    }
    std::fclose(status);
    return kb < 0 ? -1 : kb / 1024;
}

std::string LimitText(int resource, const char* unit, rlim_t scale, const char* command)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return {};
    }
    return " (the limit is " + std::to_string(limit.rlim_cur / scale) + unit + ", see " + command + ")";
}

}  // namespace

std::string ResourceShortage()
{
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        return "too many open files" + LimitText(RLIMIT_NOFILE, "", 1, "ulimit -n");
    }
    if (fd >= 0) {
        close(fd);
    }
    void* probe = mmap(nullptr, MemoryProbeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
    if (probe == MAP_FAILED) {
        return "out of memory" + LimitText(RLIMIT_AS, " MB of address space", 1 << 20, "ulimit -v");
    }
    munmap(probe, MemoryProbeBytes);
    rlimit limit{};
    const long long inUse = AddressSpaceInUseMb();
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && inUse >= 0) {
        const long long left = static_cast<long long>(limit.rlim_cur >> 20) - inUse;
        if (left < DriverAddressSpaceMb) {
            return "probably out of memory: the address-space limit (ulimit -v) leaves " + std::to_string(left) +
                   " MB, and the GL driver needs about " + std::to_string(DriverAddressSpaceMb) + " MB";
        }
    }
    return {};
}
