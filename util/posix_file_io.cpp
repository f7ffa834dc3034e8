// Reading a file whole and writing bytes to one, with the reasons of their
// failures in words a user can act on.
#include "util/posix_file_io.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

std::string FileProblem(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

std::string OpenProblem(const std::string& path, int error)
{
    // The message about protected links is given only when every condition holds: EACCES, the path
    // is itself a link, the folder is sticky and writable by others, and the link's owner is
    // neither this user nor the folder's owner.
    struct stat link {};
    struct stat holder {};
    const std::string folder = FolderOf(path);
    if (error == EACCES && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        stat(folder.c_str(), &holder) == 0 && (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0 &&
        link.st_uid != geteuid() && link.st_uid != holder.st_uid) {
        return path + " is a link of another user in the shared folder " + folder +
               ", which is not followed (fs.protected_symlinks)";
    }
    return FileProblem(path, error);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "a" gives ".", "/a" gives "/", "x/y/z" gives "x/y".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool MakeFolder(const std::string& folder, mode_t mode)
{
    struct stat info {};
    // An existing path counts only as a folder; a file there gives false.
    if (stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    if (errno != ENOENT) {
        return false;
    }
    const std::size_t slash = folder.rfind('/');
    // The parents are made first: for "a/b/c", "a", then "a/b", then "a/b/c". A slash at 0 ends
    // the recursion at the root.
    if (slash != std::string::npos && slash > 0 && !MakeFolder(folder.substr(0, slash), mode)) {
        return false;
    }
    // EEXIST counts as success, for a folder made meanwhile by another process.
    return mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

WholeFileRead ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* text, std::string* problem)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return WholeFileRead::Absent;
        }
        *problem = OpenProblem(path, errno);
        return WholeFileRead::Refused;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *problem = path + ": not a regular file";
        return WholeFileRead::Refused;
    }
    // Blocking again once the file is known to be regular, so reads wait normally.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    text->clear();
    char buffer[8192];
    WholeFileRead result = WholeFileRead::Read;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            *problem = FileProblem(path, errno);
            result = WholeFileRead::Refused;
            break;
        }
        // Checked before end of file, so a file of exactly maxBytes is Read. With maxBytes 10000
        // and 12000 bytes: 8192, then 8192 + 3808 > 10000 gives TooLarge, text keeping 8192.
        if (text->size() + static_cast<std::size_t>(got) > maxBytes) {
            result = WholeFileRead::TooLarge;
            break;
        }
        if (got == 0) {
            break;
        }
        text->append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return result;
}

std::string WriteProblem(const std::string& path, int error)
{
    if (error == EFBIG) {
        rlimit limit{};
        // Only a finite limit is named; otherwise the general message follows.
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            return "cannot write " + path + ": larger than the file size limit of " + std::to_string(limit.rlim_cur) +
                   " bytes (see ulimit -f)";
        }
    }
    if (error == ENOSPC) {
        return "cannot write " + path + ": the disk is full (no space left on the file system of " + FolderOf(path) +
               ")";
    }
    if (error == EDQUOT) {
        return "cannot write " + path + ": the disk quota of this user is used up";
    }
    return FileProblem("cannot write " + path, error);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

void LetWritesFail()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGXFSZ, &ignore, nullptr);
}
