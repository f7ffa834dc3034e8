#pragma once
// Headless rendering to a PNG file (--snapshot): the same creation, frame
// and destruction steps as the saver window, on an EGL pbuffer instead of a
// window, so it needs no X server.
#include <string>
#include <vector>

#include "shell/headless/png_file.h"

struct SaverOptions;
class StartupPreparation;

// The current framebuffer's rows as 8-bit RGB, top row first, read back a
// band of rows at a time as they are asked for (in any order, fastest from
// the top down).
class FrameRows {
public:
    FrameRows(int width, int height);
    // Whether there was memory for a band.
    bool Readable() const { return !band_.empty(); }
    // Fills row y (width x 3 bytes); false for a row outside the frame or
    // without a band.
    bool Row(int y, unsigned char* rgb);

private:
    int width_, height_;
    std::vector<unsigned char> band_;  // RGBA, GL's order: lowest row first
    int bandTop_ = -1;                 // the picture row the band starts at
    int bandRows_ = 0;
};

// Reads the current framebuffer as 8-bit RGB rows, top row first; empty
// when there is no memory for it.
std::vector<unsigned char> ReadFramePixels(int width, int height);

// Runs the snapshot mode; returns the process exit status.
int RunSnapshot(const SaverOptions& options, StartupPreparation& preparation);
