#pragma once
// A headless GL context (EGL on Mesa's surfaceless platform, compatibility
// profile) with an RGBA8 pbuffer, with a 24-bit depth buffer or none: for
// --snapshot, the tests and the benchmarks.
#include <string>

struct FrameSurface;
struct HeadlessContext;

// Creates the context, makes it current and returns it; nullptr with a reason
// on failure. depthBuffer: NeedsDepthBuffer of the run's settings
// (render/depth_buffer.h); the tests and benchmarks draw everything.
HeadlessContext* CreateHeadlessContext(int width, int height, std::string* error, bool depthBuffer = true);
// Unbinds and destroys it.
void DestroyHeadlessContext(HeadlessContext* context);
// The surface RenderFrame presents on (presenting a pbuffer changes nothing).
FrameSurface* HeadlessSurface(HeadlessContext* context);
