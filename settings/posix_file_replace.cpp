/*
 * Replaces a file atomically and reads a whole file within a size limit. A replacement resolves
 * the target through symbolic links and refuses one that is not a regular file. It then creates a
 * uniquely named temporary beside the resolved file, and the caller writes into its descriptor.
 * CommitFileReplacement syncs and closes it, renames it over the target and syncs the folder;
 * AbandonFileReplacement closes and unlinks it instead. FileReplacement carries target, temporary
 * and descriptor between these calls. RemoveStaleReplacements deletes old temporaries whose names
 * match the same prefix and suffix length.
 */
#include "settings/posix_file_replace.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Linux follows at most 40 links in a path; a longer chain is a loop.
constexpr int MostLinksFollowed = 40;
// Suffix length; RemoveStaleReplacements matches only names exactly the prefix plus this many
// characters long.
constexpr int RandomCharacters = 6;
// The name a file may have and still leave room for ".", ".XXXXXX" within NAME_MAX.
constexpr std::size_t LongestNamePart = 240;
// A temporary changed more recently than this may belong to a replacement still in progress, so it
// is left alone.
constexpr time_t StaleAfterSeconds = 60;

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".name." for the temporary files of a replacement of this file.
std::string TemporaryPrefix(const std::string& place)
{
    // For ".../orinthal/settings" this gives ".settings."; the 240-character cut keeps 1 + 240 + 1
    // + 6 = 248 within NAME_MAX.
    return "." + NameOf(place).substr(0, LongestNamePart) + ".";
}

std::string Reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

bool IsRandomCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// When getrandom cannot deliver all six bytes at once, the clock and pid seed a linear
// congruential step whose top byte fills each slot.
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
        // Each byte maps to one of the 62 letters and digits, the same set IsRandomCharacter
        // accepts when stale files are recognised.
        suffix += alphabet[byte % (sizeof alphabet - 1)];
    }
    return suffix;
}

// Empty when the path names nothing or a regular file (links followed);
// otherwise what it is, for an error message: "a directory", "a FIFO", ...
std::string NonRegularFileKind(const std::string& path)
{
    struct stat info {};
    // A failed stat counts as empty, so a path that names nothing yet passes as a valid target.
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return "a directory";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISCHR(info.st_mode)) return "a character device";
    if (S_ISBLK(info.st_mode)) return "a block device";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// An existing path succeeds only if it is a directory. Missing parents are made first, recursively
// and with the same mode. EEXIST is accepted in case another process made the folder in the
// meantime.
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
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; fstat then refuses anything
    // that is not a regular file, and blocking reads are restored.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return WholeFileRead::Absent;
        }
        *problem = Reason(path, errno);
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
        // Checked before appending, so a file of exactly maxBytes reads whole (its final zero-byte
        // read adds nothing), while one byte more gives TooLarge. On TooLarge or Refused, text
        // holds whatever was read so far.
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

// A write that reports zero bytes counts as a failure instead of being retried forever.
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

// Links are followed by hand so the temporary is made in the final file's folder and the rename
// replaces that file, not the link. A dangling link yields the path it names, which the rename
// then creates. A chain of more than 40 links is refused.
bool ResolveFilePlace(const std::string& path, std::string* place, std::string* error)
{
    std::string current = path;
    for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            // Not a link, or nothing there yet: this is the place.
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
        // A relative target is taken from the link's folder: "/a/b/settings" pointing to "../x/s"
        // becomes "/a/b/../x/s".
        current = link[0] == '/' ? std::string(link) : FolderOf(current) + "/" + link;
    }
    *error = path + ": too many levels of symbolic links";
    return false;
}


// Returns a description of the first of the two names that exists as something other than a
// regular file, or empty when neither does.
std::string NonRegularTarget(const std::string& path, const std::string& place)
{
    for (const std::string& name : {path, place}) {
        if (const std::string kind = NonRegularFileKind(name); !kind.empty()) {
            return name + " is " + kind;
        }
    }
    return {};
}

bool BeginFileReplacement(const std::string& path, mode_t mode, FileReplacement* replacement, std::string* error)
{
    *replacement = FileReplacement{};
    std::string place;
    if (!ResolveFilePlace(path, &place, error)) {
        return false;
    }
    if (const std::string problem = NonRegularTarget(path, place); !problem.empty()) {
        *error = problem + ", not a regular file; it is left as it is";
        return false;
    }
    const std::string stem = FolderOf(place) + "/" + TemporaryPrefix(place);
    // Up to 100 names are tried. EEXIST means the name is taken and another suffix is drawn; any
    // other error ends the attempt. O_NOFOLLOW refuses a link that already sits at the name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = stem + RandomSuffix();
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            replacement->target = place;
            replacement->temporary = std::move(temporary);
            replacement->fd = fd;
            return true;
        }
        if (errno != EEXIST) {
            *error = Reason("cannot create a file in " + FolderOf(place), errno);
            return false;
        }
    }
    *error = "cannot create a file in " + FolderOf(place) + ": every name tried exists";
    return false;
}

// The data is synced before the rename so that a crash cannot leave the target name on a file
// whose contents never reached the disk. On any failure the replacement is abandoned here, so the
// caller must not abandon it again.
bool CommitFileReplacement(FileReplacement* replacement, std::string* error)
{
    // fd is -1 when the caller wrote through a stream of its own and has
    // already flushed and closed it.
    if (replacement->fd >= 0) {
        if (fsync(replacement->fd) != 0) {
            *error = Reason("cannot write " + replacement->target, errno);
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
    }
    if (rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0) {
        *error = Reason("cannot replace " + replacement->target, errno);
        AbandonFileReplacement(replacement);
        return false;
    }
    // The temporary now carries the target's name, so it is cleared to leave a later
    // AbandonFileReplacement nothing to unlink.
    replacement->temporary.clear();
    // Make the rename itself durable.
    const int folder = open(FolderOf(replacement->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        // A failure here is ignored: the rename has already taken effect.
        fsync(folder);
        close(folder);
    }
    return true;
}

// A second call does nothing, since the descriptor and the name are reset.
void AbandonFileReplacement(FileReplacement* replacement)
{
    if (replacement->fd >= 0) {
        close(replacement->fd);
        replacement->fd = -1;
    }
    if (!replacement->temporary.empty()) {
        unlink(replacement->temporary.c_str());
        replacement->temporary.clear();
    }
}

// Returns how many files were removed; a folder that cannot be listed gives 0.
int RemoveStaleReplacements(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return 0;
    }
    const time_t now = time(nullptr);
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + RandomCharacters || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        bool ours = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i) {
            ours = ours && IsRandomCharacter(name[i]);
        }
        struct stat info {};
        // Removes only regular files, never links (AT_SYMLINK_NOFOLLOW), that are owned by the
        // effective user and more than 60 seconds old.
        if (!ours || fstatat(dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != geteuid() || now - info.st_mtime <= StaleAfterSeconds) {
            continue;
        }
        if (unlinkat(dirfd(listing), name.c_str(), 0) == 0) {
            ++removed;
        }
    }
    closedir(listing);
    return removed;
}
