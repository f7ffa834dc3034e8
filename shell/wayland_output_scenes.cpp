#include "shell/wayland_output_scenes.h"

#include <algorithm>
#include <vector>

#include "render/monitor_layout.h"
#include "render/monitor_scenes.h"
#include "render/scene.h"
#include "shell/linux_fps_surface.h"

// Every output has a sky of its own. The renderer keeps several skies as
// the scenes of monitor areas; here each output is such an area, and a
// frame on an output's surface draws that output's scene alone, at the
// surface's origin. An output keeps its area's place (a slot number) for
// its whole life, so the renderer keeps its sky while others come and go.
// With one output there is one scene, drawn exactly as one window's.

namespace {

struct OutputScene {
    uint32_t id;
    int slot;
    int width;
    int height;
};

// The height the areas are given for: any constant, as only their places
// are compared.
constexpr int AreasHeight = 1;

struct OutputScenes {
    std::vector<OutputScene> outputs;
    // The size the scene's viewport was last set for, with one output: drawn
    // at the same size again, the frame makes exactly the calls of one
    // window's frame.
    int viewportWidth = 0;
    int viewportHeight = 0;
};

OutputScenes& Scenes()
{
    static OutputScenes scenes;
    return scenes;
}

void GiveAreas()
{
    OutputScenes& scenes = Scenes();
    std::vector<MonitorArea> areas;
    for (const OutputScene& output : scenes.outputs) {
        areas.push_back({output.slot, 0, std::max(output.width, 1), std::max(output.height, 1)});
    }
    // One area left is one scene again, the remaining output's own sky.
    SetMonitorAreas(1, AreasHeight, areas);
    // The viewport is set again before the next frame.
    scenes.viewportWidth = 0;
    scenes.viewportHeight = 0;
}

int FreeSlot()
{
    int slot = 0;
    const auto& outputs = Scenes().outputs;
    while (std::any_of(outputs.begin(), outputs.end(), [&](const OutputScene& o) { return o.slot == slot; })) {
        ++slot;
    }
    return slot;
}

}  // namespace

void StartOutputScenes(int width, int height)
{
    Scenes().viewportWidth = width;
    Scenes().viewportHeight = height;
}

void AddOutputScene(uint32_t id)
{
    OutputScenes& scenes = Scenes();
    for (const OutputScene& output : scenes.outputs) {
        if (output.id == id) {
            return;
        }
    }
    if (scenes.outputs.size() >= static_cast<size_t>(MaxMonitorScenes)) {
        return;
    }
    scenes.outputs.push_back({id, FreeSlot(), 0, 0});
    if (scenes.outputs.size() >= 2) {
        GiveAreas();
    }
}

void RemoveOutputScene(uint32_t id)
{
    auto& outputs = Scenes().outputs;
    const auto gone = std::remove_if(outputs.begin(), outputs.end(), [&](const OutputScene& o) { return o.id == id; });
    if (gone == outputs.end()) {
        return;
    }
    outputs.erase(gone, outputs.end());
    GiveAreas();
}

void DrawOutputScene(uint32_t id, SaverFrames* frames, int width, int height)
{
    OutputScenes& scenes = Scenes();
    const auto it = std::find_if(scenes.outputs.begin(), scenes.outputs.end(), [&](const OutputScene& o) { return o.id == id; });
    if (scenes.outputs.size() >= 2 && it != scenes.outputs.end()) {
        if (it->width != width || it->height != height) {
            it->width = width;
            it->height = height;
            GiveAreas();
        }
        DrawMonitorSceneAlone(static_cast<int>(it - scenes.outputs.begin()));
        DrawSaverFrame(frames);
        DrawMonitorSceneAlone(-1);
        return;
    }
    if (it != scenes.outputs.end()) {
        it->width = width;
        it->height = height;
    }
    if (width != scenes.viewportWidth || height != scenes.viewportHeight) {
        SetSceneViewport(width, height);
        scenes.viewportWidth = width;
        scenes.viewportHeight = height;
    }
    DrawSaverFrame(frames);
}
