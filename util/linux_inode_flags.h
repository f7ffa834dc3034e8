#pragma once
// The inode flags that forbid a file's replacement whoever asks, root
// included: an immutable file or folder (chattr +i) can be neither renamed
// over nor changed, an append-only one (chattr +a) only grown. Known before
// any work, so that a refusal comes before the work.
#include <string>

// How the file or folder at path is held against replacement, in a few words
// ("append-only (chattr +a)"); empty when it is not, or when its flags
// cannot be read (a file system without them).
std::string ReplacementBlockingFlag(const std::string& path);
