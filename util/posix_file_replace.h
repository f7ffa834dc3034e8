#pragma once
// Replacing a file whole, so that whoever reads it sees the old contents or
// the new ones, never a mixture, and so that a failure leaves the old file
// as it was. Used for the settings file and for the --snapshot picture.
//
// The kernel finds the file: a symbolic link is followed exactly where the
// kernel follows it (fs.protected_symlinks: in a sticky world-writable
// folder, only a link of the user's or of the folder's owner), and the file
// it names is replaced, never the link. The new contents go to a file with
// no name in that file's folder (O_TMPFILE), which is flushed to disk and
// only then given a name and renamed over the target, so a crash leaves
// nothing behind. Where the file system has no O_TMPFILE, a file created
// exclusively under a name no user would choose (".NAME.orinthal-new-", the
// process id, a dash and twelve random characters) stands in for it. The
// temporary file is locked while it is open; a name of that pattern for the
// same target that no process holds, of a process that is gone (killed
// between naming the file and the rename), is removed by the next
// replacement of that target. Nothing else in the folder is ever removed.
// An existing target keeps its owner, group, mode (set-id bits included)
// and extended attributes (its access control list); where the user cannot
// give the new file all of them (another user's file, a group the user is
// not in), the target is refused, as is one the user could not write in
// place, as cp refuses it. Other hard links to the old file keep the old
// contents: the name gets a new file, it is not written in place. A closing
// signal never leaves a temporary file or half a rename behind
// (util/posix_replacement_signals.h).
#include <memory>
#include <string>

#include <sys/types.h>

#include "util/posix_file_io.h"
#include "util/posix_replacement_signals.h"

// What a closing signal does while the new contents are written (it waits
// anyway while the temporary file is created, named and renamed): waits
// too, for a small file written at once, so that a save the user asked for
// is finished; or removes the temporary file and ends the process at once,
// for one whose writing can take long.
enum class SignalsWhileWriting { Wait, EndAtOnce };

struct FileReplacement {
    std::string target;     // the real place of the file, links followed
    std::string temporary;  // our named temporary file beside it; empty while it has no name
    int fd = -1;            // open for writing on the temporary file
    // The closing signals' hold, from the beginning to the commit or the
    // abandonment; a signal held meanwhile acts once the hold ends.
    std::unique_ptr<ReplacementSignals> signals;
};

// Why path cannot be replaced, in one line, before any work: a link the
// kernel will not follow, a target that is not a regular file ("PATH is a
// FIFO, not a regular file"), one the user may not write, one whose owner or
// group a new file could not keep, or a folder that is missing, not a
// folder or not writable. Empty when it can be tried.
// nonRegular, when given, tells whether the target is no regular file.
std::string ReplacementProblem(const std::string& path, bool* nonRegular = nullptr);

// Checks as ReplacementProblem does, then creates the temporary file with
// mode (the umask applies) for a new target, with the target's own mode and
// owner for an existing one. False with a reason. The closing signals are
// held from here on, while the file is written as whileWriting says.
bool BeginFileReplacement(const std::string& path, mode_t mode, FileReplacement* replacement, std::string* error,
                          SignalsWhileWriting whileWriting = SignalsWhileWriting::EndAtOnce);

// Flushes the temporary file to disk, names it, closes it and renames it
// over the target, then ends the signals' hold. The caller leaves fd open
// (one that wrote through a stream of its own writes through a duplicate of
// it). On failure nothing of the replacement is left. False with a reason.
bool CommitFileReplacement(FileReplacement* replacement, std::string* error);

// Closes and removes the temporary file, then ends the signals' hold; the
// target is not touched.
void AbandonFileReplacement(FileReplacement* replacement);
