#pragma once
// The snapshot's picture file: where it may go, and writing it as a PNG.
#include <string>
#include <vector>

// The snapshot path that means standard output.
inline constexpr const char* StandardOutputPath = "-";

// Why a snapshot cannot be written to path, before any work is done: the
// path (or the file a link names) is a device, FIFO, directory or socket, a
// link the kernel would not follow, a file the user may not write, its
// folder is missing or not writable, or standard output is a terminal.
// Empty when it can be tried.
std::string SnapshotTargetProblem(const std::string& path);

// Writes RGB rows (top first) as a PNG; false with a reason on failure. The
// picture goes to a new file beside the target that replaces it only when
// complete (a link is followed where the kernel follows it, and the file it
// names replaced, keeping its mode), so a
// failure, or a signal that ends the process meanwhile, leaves whatever was
// at the path as it was. "-" writes to standard output.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
                  std::string* error);
