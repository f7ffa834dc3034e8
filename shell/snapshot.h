#pragma once
// Headless rendering to a PNG file (--snapshot): the same creation, frame
// and destruction steps as the saver window, on an EGL pbuffer instead of a
// window, so it needs no X server.
#include <string>
#include <vector>

struct SaverOptions;

// The snapshot path that means standard output.
inline constexpr const char* StandardOutputPath = "-";

// Reads the current framebuffer as 8-bit RGB rows, top row first; empty
// when there is no memory for it.
std::vector<unsigned char> ReadFramePixels(int width, int height);

// Why a snapshot cannot be written to path, before any work is done: the
// path (or the file a link names) is a device, FIFO, directory or socket, or
// standard output is a terminal. Empty when it can be tried.
std::string SnapshotTargetProblem(const std::string& path);

// Writes RGB rows (top first) as a PNG; false with a reason on failure. The
// picture goes to a new file beside the target that replaces it only when
// complete (a link is followed and the file it names replaced), so a
// failure, or a signal that ends the process meanwhile, leaves whatever was
// at the path as it was. "-" writes to standard output.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
                  std::string* error);

// Runs the snapshot mode; returns the process exit status.
int RunSnapshot(const SaverOptions& options);
