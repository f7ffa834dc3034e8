/* Loaded into the saver with LD_PRELOAD: a file system without O_TMPFILE
 * (as ntfs-3g, vfat, older FUSE), on any folder. Every open that asks for an
 * unnamed file fails with EOPNOTSUPP, as the kernel answers there; all other
 * opens are passed on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/types.h>

/* Tests the whole O_TMPFILE mask, since on Linux it includes the O_DIRECTORY bit and a plain
   directory open must still pass; a refused call sets errno to EOPNOTSUPP and returns 1. */
static int Refused(int flags)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return 1;
    }
    return 0;
}

/* Defines an open-style function of the given name. The mode is read from the variadic arguments
   only when the flags carry a creation bit; otherwise 0 is passed on. Refused flags return -1
   before the next definition is looked up, so such opens never reach it; otherwise dlsym finds the
   next one once and keeps it in a static pointer. */
#define PASS_ON_OPEN(name)                                                   \
    int name(const char* path, int flags, ...)                               \
    {                                                                        \
        static int (*next)(const char*, int, ...);                           \
        mode_t mode = 0;                                                     \
        if (flags & (O_CREAT | O_TMPFILE)) {                                 \
            va_list list;                                                    \
            va_start(list, flags);                                           \
            mode = va_arg(list, mode_t);                                     \
            va_end(list);                                                    \
        }                                                                    \
        if (Refused(flags)) return -1;                                       \
        if (!next) next = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name); \
        return next(path, flags, mode);                                      \
    }

/* The same for the openat forms, which take a folder descriptor first and pass it through
   unchanged. */
#define PASS_ON_OPENAT(name)                                                 \
    int name(int folder, const char* path, int flags, ...)                   \
    {                                                                        \
        static int (*next)(int, const char*, int, ...);                      \
        mode_t mode = 0;                                                     \
        if (flags & (O_CREAT | O_TMPFILE)) {                                 \
            va_list list;                                                    \
            va_start(list, flags);                                           \
            mode = va_arg(list, mode_t);                                     \
            va_end(list);                                                    \
        }                                                                    \
        if (Refused(flags)) return -1;                                       \
        if (!next) next = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, #name); \
        return next(folder, path, flags, mode);                              \
    }

/* These four names are the entry points this library replaces. */
PASS_ON_OPEN(open)
PASS_ON_OPEN(open64)
PASS_ON_OPENAT(openat)
PASS_ON_OPENAT(openat64)
