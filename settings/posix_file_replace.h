#pragma once
// Replacing a file whole, so that whoever reads it sees the old contents or
// the new ones, never a mixture, and so that a failure leaves the old file
// as it was. Used for the settings file and for the --snapshot picture.
//
// The new contents go to a temporary file created exclusively beside the
// file's real place (a symbolic link is followed, and the file it names is
// replaced, never the link), named "." + the file's name + "." + six
// characters; it is flushed to disk and renamed over the target. On any
// failure only that temporary file is removed.
#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

// The folder part of a path: "." without a slash, "/" for a file at the root.
std::string FolderOf(const std::string& path);

// Makes the folder and any missing folders above it, each with mode; true
// when it exists as a folder afterwards.
bool MakeFolder(const std::string& folder, mode_t mode);

enum class WholeFileRead { Absent, Read, Refused, TooLarge };

// Reads a file whole, at most maxBytes. Absent when there is none; Refused,
// with "path: reason" in problem, for anything else that is not a readable
// regular file; TooLarge past maxBytes. A FIFO or a device is opened without
// waiting (O_NONBLOCK) and refused before a single byte is read, so it can
// never hang the caller.
WholeFileRead ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* text, std::string* problem);

// Writes all of bytes, again after an interruption; false on an error.
bool WriteAll(int fd, std::string_view bytes);

struct FileReplacement {
    std::string target;     // the real place of the file, links followed
    std::string temporary;  // our own temporary file beside it
    int fd = -1;            // open for writing on the temporary file
};

// Follows symbolic links (also a chain, relative ones included) to the place
// a file really lives; the last one may name a file that does not exist yet.
// False with a reason for a loop or an unreadable link.
bool ResolveFilePlace(const std::string& path, std::string* place, std::string* error);

// Why path cannot be replaced, for an error message: "NAME is a FIFO" and the
// like, where NAME is path itself or place, the file its links lead to (a
// link under /proc names its file by magic, so both are looked at). Empty
// when both name nothing or a regular file.
std::string NonRegularTarget(const std::string& path, const std::string& place);

// Creates the temporary file with mode (the umask applies). Refuses a target
// that exists and is not a regular file. False with a reason.
bool BeginFileReplacement(const std::string& path, mode_t mode, FileReplacement* replacement, std::string* error);

// Flushes the temporary file to disk, closes it and renames it over the
// target (a caller that wrote through a stream of its own flushes, syncs and
// closes it itself and sets fd to -1 first). On failure removes the
// temporary file. False with a reason.
bool CommitFileReplacement(FileReplacement* replacement, std::string* error);

// Closes and removes the temporary file; the target is not touched.
void AbandonFileReplacement(FileReplacement* replacement);

// Removes temporary files of a replacement of this target that an earlier
// run left behind when it was killed mid-way: files of exactly our naming,
// regular, owned by this user and untouched for longer than a minute (a
// replacement in progress elsewhere is younger). Returns how many.
int RemoveStaleReplacements(const std::string& target);
