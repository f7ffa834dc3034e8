#include "shell/posix_resource_shortage.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Room that a context, a surface and a frame need at the least; a process
// that cannot map this much more has run out of memory.
constexpr std::size_t MemoryProbeBytes = 64u << 20;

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
    return {};
}
