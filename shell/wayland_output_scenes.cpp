#include "shell/wayland_output_scenes.h"

#include "shell/linux_fps_surface.h"
#include "render/scene.h"

// For now the outputs share the renderer's one scene: each output draws it
// at its own shape (the photograph cropped to that output), and each frame
// drawn moves the shared animation on by one step.

namespace {

// The size the scene's viewport was last set for: drawn at the same size
// again, the frame makes exactly the calls of one window's frame.
struct {
    int width = 0;
    int height = 0;
} Viewport;

}  // namespace

void StartOutputScenes(int width, int height)
{
    Viewport.width = width;
    Viewport.height = height;
}

void AddOutputScene(uint32_t)
{
}

void RemoveOutputScene(uint32_t)
{
}

void DrawOutputScene(uint32_t, SaverFrames* frames, int width, int height)
{
    if (width != Viewport.width || height != Viewport.height) {
        SetSceneViewport(width, height);
        Viewport.width = width;
        Viewport.height = height;
    }
    DrawSaverFrame(frames);
}
