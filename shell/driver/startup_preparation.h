#pragma once
// Start-up work that needs no GL context (decoding and fitting the twelve
// pictures, reading and tessellating the font's glyphs) done on a second
// thread while the first loads the GL driver and makes the context.
// BuildOutlineFont and the saver's InitScene take the results (each through its
// HandOff, texture/hand_off.h) when they reach their GL calls and make the
// same calls with the same data; anything not prepared they do themselves,
// as without this. Unless all the pictures are loaded at set-up, the thread
// then stays, preparing each background the scene asks for ahead of its
// upload (render/background_textures.h). The program that starts the thread
// ends it (StopScene, shell/scene_life.h; StartScene when everything was
// loaded at set-up).

// Starts the second thread, unless ORINTHAL_SERIAL_START is set (to anything
// but "0"), which keeps the whole start on one thread, or a thread cannot be
// made. Call once, before the context is made, with the texture loader's
// options as the saver's InitScene will use them.
void StartSetUpPreparation();

// Waits for the second thread to end and frees whatever was prepared and not
// taken. Harmless when nothing started, and when called again.
void FinishSetUpPreparation();

// Whether the environment asks for the serial start.
bool SerialStartRequested();

// Whether the environment asks for the start of old, for comparison
// (ORINTHAL_ALL_PICTURES_AT_START set to anything but "0"): the font and all
// twelve pictures made before the first frame and kept to the end, and the
// first frame one tick period after set-up.
bool AllPicturesAtStartRequested();
