#pragma once
// Start-up work that needs no GL context (decoding and fitting the twelve
// pictures, reading and tessellating the font's glyphs) done on a second
// thread while the first loads the GL driver and makes the context.
// BuildOutlineFont and the saver's InitScene take the results (each through its
// HandOff, texture/hand_off.h) when they reach their GL calls and make the
// same calls with the same data; anything not prepared they do themselves,
// as without this. Unless all the pictures are loaded at set-up, the thread
// then stays, preparing each background the scene asks for ahead of its
// upload (render/background_textures.h). The program owns one of these for
// its whole run; the scene's stop ends the thread (StopScene,
// shell/driver/scene_life.h; StartScene when everything was loaded at
// set-up), and so does the object's end, for a program that ends before.
#include <thread>

#include "shell/driver/prepared_font.h"
#include "texture/prepared_pictures.h"

class StartupPreparation {
public:
    StartupPreparation() = default;
    StartupPreparation(const StartupPreparation&) = delete;
    StartupPreparation& operator=(const StartupPreparation&) = delete;
    ~StartupPreparation() { Finish(); }

    // Starts the second thread, unless ORINTHAL_SERIAL_START is set (to
    // anything but "0"), which keeps the whole start on one thread, or a
    // thread cannot be made. Call once, before the context is made.
    void Start();

    // Waits for the second thread to end and frees whatever was prepared and
    // not taken. Harmless when nothing started, and when called again.
    void Finish();

    // Given to the saver's texture loader, which takes its pictures from here.
    PreparedPictures& Pictures() { return pictures_; }
    PreparedFontHandOff& Font() { return font_; }

private:
    void Prepare();
    void PrepareAndServe();

    PreparedFontHandOff font_;
    PreparedPictures pictures_;
    std::thread worker_;  // joined by Finish, before the rest goes
};

// Whether the environment asks for the serial start.
bool SerialStartRequested();

// Whether the environment asks for the start of old, for comparison
// (ORINTHAL_ALL_PICTURES_AT_START set to anything but "0"): the font and all
// twelve pictures made before the first frame and kept to the end, and the
// first frame one tick period after set-up.
bool AllPicturesAtStartRequested();
