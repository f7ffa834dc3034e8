#include "util/linux_inode_flags.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::string ReplacementBlockingFlag(const std::string& path)
{
    // Without waiting on a FIFO and without taking a terminal; the flags
    // need a descriptor that is open for reading.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    int flags = 0;
    const bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    if (!known) {
        return {};
    }
    if ((flags & FS_IMMUTABLE_FL) != 0) {
        return "immutable (chattr +i)";
    }
    if ((flags & FS_APPEND_FL) != 0) {
        return "append-only (chattr +a)";
    }
    return {};
}
