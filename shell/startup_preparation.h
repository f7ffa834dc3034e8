#pragma once
// Start-up work that needs no GL context (decoding and fitting the twelve
// pictures, reading and tessellating the font's glyphs) done on a second
// thread while the first loads the GL driver and makes the context.
// BuildOutlineFont and InitScene take the results (each through its
// HandOff, texture/hand_off.h) when they reach their GL calls and make the
// same calls with the same data; anything not prepared they do themselves,
// as without this. The program that starts the thread ends it (StartScene,
// shell/scene_life.h, does once the scene is set up).

// Starts the second thread, unless ORINTHAL_SERIAL_START is set (to anything
// but "0"), which keeps the whole start on one thread, or a thread cannot be
// made. Call once, before the context is made, with the texture loader's
// options as InitScene will use them.
void StartSetUpPreparation();

// Waits for the second thread to end and frees whatever was prepared and not
// taken. Harmless when nothing started, and when called again.
void FinishSetUpPreparation();

// Whether the environment asks for the serial start.
bool SerialStartRequested();
