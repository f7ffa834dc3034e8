#include "util/posix_file_replace.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Linux follows at most 40 links in a path; a longer chain is a loop.
constexpr int MostLinksFollowed = 40;
constexpr int RandomCharacters = 12;
// Marks a temporary file of ours that has a name: no user names a file so.
constexpr std::string_view TemporaryMark = ".orinthal-new-";
// The part of the target's name that goes into a temporary name, leaving
// room for the dot, the mark and the random characters within NAME_MAX.
constexpr std::size_t LongestNamePart = NAME_MAX - 1 - TemporaryMark.size() - RandomCharacters;

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

std::string RandomSuffix()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[RandomCharacters] = {};
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Uniqueness is what matters here (O_EXCL checks it), not secrecy.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
        for (unsigned char& byte : bytes) {
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string suffix;
    for (unsigned char byte : bytes) {
        suffix += alphabet[byte % (sizeof alphabet - 1)];
    }
    return suffix;
}

// A new name for a temporary file of a replacement of place, beside it.
std::string TemporaryName(const std::string& place)
{
    return FolderOf(place) + "/." + NameOf(place).substr(0, LongestNamePart) + std::string(TemporaryMark) +
           RandomSuffix();
}

// The name by which an open file can be linked into a folder.
std::string DescriptorName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// What a file that is not a regular one is, for an error message.
std::string NonRegularFileKind(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Why path could not be opened: for a link the kernel refused to follow
// (fs.protected_symlinks), that, rather than a bare "Permission denied".
std::string OpenProblem(const std::string& path, int error)
{
    struct stat link {};
    struct stat holder {};
    const std::string folder = FolderOf(path);
    if (error == EACCES && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        stat(folder.c_str(), &holder) == 0 && (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0 &&
        link.st_uid != geteuid() && link.st_uid != holder.st_uid) {
        return path + " is a link of another user in the shared folder " + folder +
               ", which is not followed (fs.protected_symlinks)";
    }
    return Reason(path, error);
}

// Reads a chain of links (relative ones included) to the name it ends at.
// Only ever used on links the kernel has just followed itself.
bool ReadLinkChain(const std::string& path, std::string* place, std::string* error)
{
    std::string current = path;
    for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *place = current;
            return true;
        }
        char link[4096];
        const ssize_t length = readlink(current.c_str(), link, sizeof link - 1);
        if (length < 0) {
            *error = Reason("cannot read the link " + current, errno);
            return false;
        }
        link[length] = '\0';
        current = link[0] == '/' ? std::string(link) : FolderOf(current) + "/" + link;
    }
    *error = path + ": too many levels of symbolic links";
    return false;
}

// Where a replacement of a path goes.
struct TargetPlace {
    std::string place;  // the name of the file itself, links followed
    bool exists = false;
    struct stat info {};  // of the existing file
};

// The kernel follows the links (by its own rules, fs.protected_symlinks
// included), never this program: the file it reaches is the one replaced.
std::string FindTarget(const std::string& path, TargetPlace* target, bool* nonRegular)
{
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        const bool known = fstat(fd, &info) == 0;
        const int statError = errno;
        std::string place;
        if (known && S_ISREG(info.st_mode)) {
            // The kernel's own name for the file it reached.
            char name[4096];
            const ssize_t length = readlink(DescriptorName(fd).c_str(), name, sizeof name - 1);
            if (length > 0 && name[0] == '/') {
                place.assign(name, static_cast<std::size_t>(length));
            }
        }
        close(fd);
        if (!known) {
            return Reason(path, statError);
        }
        if (!S_ISREG(info.st_mode)) {
            *nonRegular = true;
            return path + " is " + NonRegularFileKind(info.st_mode) + ", not a regular file";
        }
        // Without /proc, the links read here; either way the name must lead
        // to the very file the kernel reached.
        std::string error;
        if (place.empty() && !ReadLinkChain(path, &place, &error)) {
            return error;
        }
        struct stat there {};
        if (lstat(place.c_str(), &there) != 0 || there.st_dev != info.st_dev || there.st_ino != info.st_ino) {
            return path + ": changed while it was looked at; nothing was written";
        }
        target->place = place;
        target->exists = true;
        target->info = info;
        return {};
    }
    const int openError = errno;
    struct stat entry {};
    if (openError == ENOENT || openError == ENOTDIR) {
        // Nothing there yet (or no folder for it, which the folder check
        // names), or links to a file still to be made, every one of which
        // the kernel has just followed.
        if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            target->place = path;
            return {};
        }
        std::string error;
        return ReadLinkChain(path, &target->place, &error) ? std::string() : error;
    }
    return OpenProblem(path, openError);
}

// The whole check of a target, links found by the kernel.
std::string CheckTarget(const std::string& path, TargetPlace* target, bool* nonRegular)
{
    if (std::string problem = FindTarget(path, target, nonRegular); !problem.empty()) {
        return problem;
    }
    const std::string folder = FolderOf(target->place);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        return errno == ENOENT ? "the folder " + folder + " does not exist" : Reason(folder, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return folder + " is not a folder";
    }
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return Reason("cannot write in the folder " + folder, errno);
    }
    // As cp would: a file this user may not write is not replaced either.
    if (target->exists && faccessat(AT_FDCWD, target->place.c_str(), W_OK, AT_EACCESS) != 0) {
        return Reason("cannot write " + path, errno) + "; it is left as it is";
    }
    return {};
}

// The new file takes the old one's owner and group where this user may set
// them (root; the group, to one of the user's own), and its mode; set-id
// bits only where both were kept.
bool KeepOwnerAndMode(int fd, const struct stat& old)
{
    struct stat mine {};
    if (fstat(fd, &mine) != 0) {
        return false;
    }
    bool kept = mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
    if (!kept) {
        kept = fchown(fd, old.st_uid, old.st_gid) == 0;
        if (!kept && mine.st_gid != old.st_gid) {
            // At least the group, where the user is in it; else the folder's stays.
            const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            static_cast<void>(ignored);
        }
    }
    return fchmod(fd, old.st_mode & (kept ? 07777 : 0777)) == 0;
}

// Creates the temporary file: without a name where the file system allows
// and /proc can name it later, else under a fresh name of ours.
bool CreateTemporary(const std::string& place, mode_t mode, FileReplacement* replacement, std::string* error)
{
    const std::string folder = FolderOf(place);
    const int unnamed = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (unnamed >= 0) {
        struct stat info {};
        if (stat(DescriptorName(unnamed).c_str(), &info) == 0) {
            replacement->fd = unnamed;
            return true;
        }
        close(unnamed);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = TemporaryName(place);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            replacement->temporary = std::move(temporary);
            replacement->fd = fd;
            return true;
        }
        if (errno != EEXIST) {
            *error = Reason("cannot create a file in " + folder, errno);
            return false;
        }
    }
    *error = "cannot create a file in " + folder + ": every name tried exists";
    return false;
}

// Gives the finished unnamed file a fresh name of ours beside the target.
bool NameTemporary(FileReplacement* replacement, std::string* error)
{
    const std::string source = DescriptorName(replacement->fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = TemporaryName(replacement->target);
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            replacement->temporary = std::move(temporary);
            return true;
        }
        if (errno != EEXIST) {
            *error = Reason("cannot write " + replacement->target, errno);
            return false;
        }
    }
    *error = "cannot write " + replacement->target + ": every name tried exists";
    return false;
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool MakeFolder(const std::string& folder, mode_t mode)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    if (errno != ENOENT) {
        return false;
    }
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolder(folder.substr(0, slash), mode)) {
        return false;
    }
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
            *problem = Reason(path, errno);
            result = WholeFileRead::Refused;
            break;
        }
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

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

std::string ReplacementProblem(const std::string& path, bool* nonRegular)
{
    TargetPlace target;
    bool scratch = false;
    bool& kind = nonRegular != nullptr ? *nonRegular : scratch;
    kind = false;
    return CheckTarget(path, &target, &kind);
}

bool BeginFileReplacement(const std::string& path, mode_t mode, FileReplacement* replacement, std::string* error)
{
    *replacement = FileReplacement{};
    TargetPlace target;
    bool nonRegular = false;
    if (const std::string problem = CheckTarget(path, &target, &nonRegular); !problem.empty()) {
        *error = nonRegular ? problem + "; it is left as it is" : problem;
        return false;
    }
    replacement->target = target.place;
    if (!CreateTemporary(target.place, mode, replacement, error)) {
        return false;
    }
    if (target.exists && !KeepOwnerAndMode(replacement->fd, target.info)) {
        *error = Reason("cannot give the new " + path + " the old one's mode", errno);
        AbandonFileReplacement(replacement);
        return false;
    }
    return true;
}

bool CommitFileReplacement(FileReplacement* replacement, std::string* error)
{
    if (fsync(replacement->fd) != 0) {
        *error = Reason("cannot write " + replacement->target, errno);
        AbandonFileReplacement(replacement);
        return false;
    }
    // An unnamed file gets its name only now, whole and on disk.
    if (replacement->temporary.empty() && !NameTemporary(replacement, error)) {
        AbandonFileReplacement(replacement);
        return false;
    }
    const int closed = close(replacement->fd);
    replacement->fd = -1;
    if (closed != 0) {
        *error = Reason("cannot write " + replacement->target, errno);
        AbandonFileReplacement(replacement);
        return false;
    }
    if (rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0) {
        *error = Reason("cannot replace " + replacement->target, errno);
        AbandonFileReplacement(replacement);
        return false;
    }
    replacement->temporary.clear();
    // Make the rename itself durable.
    const int folder = open(FolderOf(replacement->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

void AbandonFileReplacement(FileReplacement* replacement)
{
    if (replacement->fd >= 0) {
        close(replacement->fd);
        replacement->fd = -1;
    }
    // Only a name this replacement made itself.
    if (!replacement->temporary.empty()) {
        unlink(replacement->temporary.c_str());
        replacement->temporary.clear();
    }
}
