#pragma once
// Headless rendering to a PNG file (--snapshot): the same creation, frame
// and destruction steps as the saver window, on an EGL pbuffer instead of a
// window, so it needs no X server.
#include <string>
#include <vector>

#include "shell/headless/png_file.h"

struct SaverOptions;
class StartupPreparation;

// Reads the current framebuffer as 8-bit RGB rows, top row first; empty
// when there is no memory for it.
std::vector<unsigned char> ReadFramePixels(int width, int height);

// Runs the snapshot mode; returns the process exit status.
int RunSnapshot(const SaverOptions& options, StartupPreparation& preparation);
