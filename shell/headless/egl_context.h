#pragma once
// A headless GL context (EGL on Mesa's surfaceless platform, compatibility
// profile) with an RGBA8 pbuffer and a depth buffer: for --snapshot, the
// tests and the benchmarks.
#include <string>

struct FrameSurface;
struct HeadlessContext;

// Creates the context, makes it current and returns it; nullptr with a reason
// on failure. depthBits: at least that many (DepthBufferBits of the run's
// settings, render/depth_buffer.h); the tests and benchmarks that may draw
// the text keep 24.
HeadlessContext* CreateHeadlessContext(int width, int height, std::string* error, int depthBits = 24);
// Unbinds and destroys it.
void DestroyHeadlessContext(HeadlessContext* context);
// The surface the saver's RenderFrame presents on (presenting a pbuffer changes nothing).
FrameSurface* HeadlessSurface(HeadlessContext* context);
