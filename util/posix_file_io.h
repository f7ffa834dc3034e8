#pragma once
// Reading a file whole and writing bytes to one, with the reasons of their
// failures in words a user can act on. Replacing a file whole is
// util/posix_file_replace.h.
#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

// The folder part of a path: "." without a slash, "/" for a file at the root.
std::string FolderOf(const std::string& path);

// Makes the folder and any missing folders above it, each with mode; true
// when it exists as a folder afterwards.
bool MakeFolder(const std::string& folder, mode_t mode);

// "what: the system's words for error".
std::string FileProblem(const std::string& what, int error);

// Why path could not be opened: for a link the kernel refused to follow
// (fs.protected_symlinks), that, rather than a bare "Permission denied".
std::string OpenProblem(const std::string& path, int error);

enum class WholeFileRead { Absent, Read, Refused, TooLarge };

// Reads a file whole, at most maxBytes. Absent when there is none; Refused,
// with "path: reason" in problem, for anything else that is not a readable
// regular file; TooLarge past maxBytes. A FIFO or a device is opened without
// waiting (O_NONBLOCK) and refused before a single byte is read, so it can
// never hang the caller.
WholeFileRead ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* text, std::string* problem);

// Why a write to path failed with error, in one line: a full disk, the file
// size limit (ulimit -f; SIGXFSZ must be ignored for a write to fail with
// it rather than end the process) or a used-up quota named as such.
std::string WriteProblem(const std::string& path, int error);

// Writes all of bytes, again after an interruption; false on an error.
bool WriteAll(int fd, std::string_view bytes);

// From here on, for the whole run, a write that cannot go on (to a pipe no
// one reads, past the file size limit of ulimit -f) fails with EPIPE or
// EFBIG, which the program reports, instead of ending it by SIGPIPE or
// SIGXFSZ; a message to stderr that cannot be written is lost, the program
// goes on. Inherited by the programs it starts, as ignored signals are.
void LetWritesFail();
