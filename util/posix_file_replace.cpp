#include "util/posix_file_replace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/linux_extended_attributes.h"
#include "util/linux_inode_flags.h"

namespace {

// Linux follows at most 40 links in a path; a longer chain is a loop.
constexpr int MostLinksFollowed = 40;
constexpr int RandomCharacters = 12;
// Marks a temporary file of ours that has a name: no user names a file so.
// The writer's process id follows, a dash, then the random characters.
constexpr std::string_view TemporaryMark = ".orinthal-new-";
constexpr std::size_t LongestProcessId = 10;
// The part of the target's name that goes into a temporary name, leaving
// room for the dot, the mark, the process id and the random characters
// within NAME_MAX.
constexpr std::size_t LongestNamePart =
    NAME_MAX - 1 - TemporaryMark.size() - LongestProcessId - 1 - RandomCharacters;

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

// What every temporary name of a replacement of place begins with.
std::string TemporaryPrefix(const std::string& place)
{
    return "." + NameOf(place).substr(0, LongestNamePart) + std::string(TemporaryMark);
}

// A new name for a temporary file of a replacement of place, beside it.
std::string TemporaryName(const std::string& place)
{
    return FolderOf(place) + "/" + TemporaryPrefix(place) + std::to_string(getpid()) + "-" + RandomSuffix();
}

// The process id in name, when name is one of ours for the prefix: the
// prefix, the id, a dash and exactly the random characters. 0 otherwise.
pid_t TemporaryNameProcess(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix)) {
        return 0;
    }
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > LongestProcessId ||
        name.size() - dash - 1 != RandomCharacters) {
        return 0;
    }
    long long id = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        id = id * 10 + (c - '0');
    }
    for (const char c : name.substr(dash + 1)) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) return 0;
    }
    return id > 0 && id <= INT_MAX ? static_cast<pid_t>(id) : 0;
}

// Holds a lock on a temporary file of ours as long as it is open: a name
// that no process holds locked was left by one that ended before its rename.
// A file system without locks gives none, and such a name is never swept.
void LockTemporary(int fd)
{
    const int ignored = flock(fd, LOCK_EX | LOCK_NB);
    static_cast<void>(ignored);
}

// The same file at a name as the one open.
bool SameFile(const std::string& name, int fd)
{
    struct stat there {};
    struct stat open {};
    return lstat(name.c_str(), &there) == 0 && fstat(fd, &open) == 0 && there.st_dev == open.st_dev &&
           there.st_ino == open.st_ino;
}

// Removes the temporary files that replacements of place left behind when
// their process was killed between naming the finished file and renaming it
// (or, without O_TMPFILE, while writing it): only names of exactly our
// pattern for this target, each a regular file of this user with no other
// link, whose process is gone and which no one holds locked. Never a link,
// a folder, or anything else in the folder.
void SweepAbandonedTemporaries(const std::string& place)
{
    const std::string folder = FolderOf(place);
    const std::string prefix = TemporaryPrefix(place);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const pid_t writer = TemporaryNameProcess(entry->d_name, prefix);
        // A process of that id that still runs may be writing it.
        if (writer == 0 || kill(writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        const std::string name = folder + "/" + entry->d_name;
        int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            fd = open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        }
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1 &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(name, fd)) {
            unlink(name.c_str());
        }
        close(fd);
    }
    closedir(listing);
}

// A user's or a group's name for a message, its number where it has none.
std::string UserName(uid_t user)
{
    const passwd* entry = getpwuid(user);
    return entry != nullptr ? std::string(entry->pw_name) : std::to_string(user);
}

std::string GroupName(gid_t group)
{
    const struct group* entry = getgrgid(group);
    return entry != nullptr ? std::string(entry->gr_name) : std::to_string(group);
}

bool InGroup(gid_t group)
{
    if (group == getegid()) {
        return true;
    }
    const int count = getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    groups.resize(static_cast<std::size_t>(std::max(got, 0)));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Why the new file could not keep the old one's owner or group, which only
// root may give away: the group's and others' rights would pass to another
// group, or the owner's to someone else. Empty when both can be kept.
std::string OwnershipProblem(const std::string& path, const struct stat& old)
{
    if (geteuid() == 0) {
        return {};
    }
    if (old.st_uid != geteuid()) {
        return path + " belongs to " + UserName(old.st_uid) +
               ": a new file in its place would be this user's, not theirs; it is left as it is";
    }
    if (!InGroup(old.st_gid)) {
        return path + " is in the group " + GroupName(old.st_gid) +
               ", which this user is not in: a new file in its place could not keep it; it is left as it is";
    }
    return {};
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
            *error = FileProblem("cannot read the link " + current, errno);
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
            return FileProblem(path, statError);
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
        return errno == ENOENT ? "the folder " + folder + " does not exist" : FileProblem(folder, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return folder + " is not a folder";
    }
    // Checked first: the kernel's answer for such a folder is a bare
    // "Operation not permitted".
    if (const std::string flag = ReplacementBlockingFlag(folder); !flag.empty()) {
        return "cannot write " + path + ": the folder " + folder + " is " + flag +
               "; write it elsewhere, or lift the flag with chattr";
    }
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return FileProblem("cannot write in the folder " + folder, errno);
    }
    if (const std::string flag = target->exists ? ReplacementBlockingFlag(target->place) : std::string();
        !flag.empty()) {
        return path + " is " + flag + " and cannot be replaced; it is left as it is (chattr lifts the flag)";
    }
    // As cp would: a file this user may not write is not replaced either.
    if (target->exists && faccessat(AT_FDCWD, target->place.c_str(), W_OK, AT_EACCESS) != 0) {
        return FileProblem("cannot write " + path, errno) + "; it is left as it is";
    }
    return target->exists ? OwnershipProblem(path, target->info) : std::string();
}

// The new file takes the old one's owner, group, extended attributes (its
// access control list) and mode, set-id bits included; whatever of these
// cannot be kept, the replacement is not made, so that no one gains or
// loses access. The mode comes last: it also sets the list's mask, and an
// owner or a list set before it may have cleared a set-id bit.
std::string KeepOwnerAndAccess(const std::string& path, const std::string& place, int fd, const struct stat& old)
{
    struct stat mine {};
    if (fstat(fd, &mine) != 0) {
        return FileProblem(path, errno);
    }
    const auto notKept = [&](const std::string& what) {
        return path + ": a new file in its place could not keep " + what + "; it is left as it is";
    };
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0) {
        const std::string problem = OwnershipProblem(path, old);
        return !problem.empty() ? problem : notKept("its owner (" + std::string(std::strerror(errno)) + ")");
    }
    if (const std::string problem = CopyExtendedAttributes(place, fd); !problem.empty()) {
        return notKept(problem);
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
        return notKept("its mode (" + std::string(std::strerror(errno)) + ")");
    }
    return {};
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
            LockTemporary(fd);
            // Another run's sweep may have taken it before the lock: anew.
            if (!SameFile(temporary, fd)) {
                close(fd);
                continue;
            }
            replacement->temporary = std::move(temporary);
            replacement->fd = fd;
            return true;
        }
        if (errno != EEXIST) {
            *error = FileProblem("cannot create a file in " + folder, errno);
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
    // Locked before it has a name, so no sweep ever takes it.
    LockTemporary(replacement->fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = TemporaryName(replacement->target);
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            replacement->temporary = std::move(temporary);
            return true;
        }
        if (errno != EEXIST) {
            *error = FileProblem("cannot write " + replacement->target, errno);
            return false;
        }
    }
    *error = "cannot write " + replacement->target + ": every name tried exists";
    return false;
}

// Ends the hold once nothing of the replacement is left to remove: a signal
// that came meanwhile ends the process now.
void EndSignalHold(FileReplacement* replacement)
{
    if (replacement->signals) {
        replacement->signals->Watch({});
        replacement->signals.reset();
    }
}

}  // namespace

std::string ReplacementProblem(const std::string& path, bool* nonRegular)
{
    TargetPlace target;
    bool scratch = false;
    bool& kind = nonRegular != nullptr ? *nonRegular : scratch;
    kind = false;
    if (std::string problem = CheckTarget(path, &target, &kind); !problem.empty() || !target.exists) {
        return problem;
    }
    // Whether a new file can keep what the old one has (its owner, its
    // access control list, an attribute only root may set) shows only when
    // one is made: a new file without a name, given all of it, then dropped.
    FileReplacement trial;
    std::string problem;
    if (BeginFileReplacement(path, 0600, &trial, &problem)) {
        AbandonFileReplacement(&trial);
    }
    return problem;
}

bool BeginFileReplacement(const std::string& path, mode_t mode, FileReplacement* replacement, std::string* error,
                          SignalsWhileWriting whileWriting)
{
    *replacement = FileReplacement{};
    TargetPlace target;
    bool nonRegular = false;
    if (const std::string problem = CheckTarget(path, &target, &nonRegular); !problem.empty()) {
        *error = nonRegular ? problem + "; it is left as it is" : problem;
        return false;
    }
    replacement->target = target.place;
    replacement->signals = std::make_unique<ReplacementSignals>();
    replacement->signals->Hold();
    SweepAbandonedTemporaries(target.place);
    if (!CreateTemporary(target.place, mode, replacement, error)) {
        EndSignalHold(replacement);
        return false;
    }
    if (target.exists) {
        if (std::string problem = KeepOwnerAndAccess(path, target.place, replacement->fd, target.info);
            !problem.empty()) {
            *error = std::move(problem);
            AbandonFileReplacement(replacement);
            return false;
        }
    }
    if (whileWriting == SignalsWhileWriting::EndAtOnce) {
        replacement->signals->Watch(replacement->temporary);
        replacement->signals->Release();
    }
    return true;
}

bool CommitFileReplacement(FileReplacement* replacement, std::string* error)
{
    if (replacement->signals) {
        replacement->signals->Hold();
    }
    if (fsync(replacement->fd) != 0) {
        *error = WriteProblem(replacement->target, errno);
        AbandonFileReplacement(replacement);
        return false;
    }
    // An unnamed file gets its name only now, whole and on disk.
    if (replacement->temporary.empty() && !NameTemporary(replacement, error)) {
        AbandonFileReplacement(replacement);
        return false;
    }
    // Still open, and so still locked, until renamed: no sweep takes it.
    if (rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0) {
        *error = FileProblem("cannot replace " + replacement->target, errno);
        AbandonFileReplacement(replacement);
        return false;
    }
    replacement->temporary.clear();
    // Flushed already: a close can no longer lose what was written.
    close(replacement->fd);
    replacement->fd = -1;
    // Make the rename itself durable.
    const int folder = open(FolderOf(replacement->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    EndSignalHold(replacement);
    return true;
}

void AbandonFileReplacement(FileReplacement* replacement)
{
    if (replacement->signals) {
        replacement->signals->Hold();
    }
    if (replacement->fd >= 0) {
        close(replacement->fd);
        replacement->fd = -1;
    }
    // Only a name this replacement made itself.
    if (!replacement->temporary.empty()) {
        unlink(replacement->temporary.c_str());
        replacement->temporary.clear();
    }
    EndSignalHold(replacement);
}
