#include "shell/wayland/wayland_output_scenes.h"

#include <algorithm>

#include "render/monitor_layout.h"
#include "render/saver.h"
#include "shell/driver/linux_fps_surface.h"

// Every output has a view of the saver, with a sky of its own, for its
// whole life: a frame on an output's surface draws that view alone, at the
// surface's origin, and moves only it on. An output that goes frees its
// view; the others keep theirs. With one output there is one view, drawn
// exactly as one window's.

void OutputScenes::Start(int width, int height)
{
    viewportWidth_ = width;
    viewportHeight_ = height;
}

void OutputScenes::Add(uint32_t id)
{
    if (std::any_of(outputs_.begin(), outputs_.end(), [&](const Output& o) { return o.id == id; })) {
        return;
    }
    if (outputs_.size() >= static_cast<size_t>(MaxMonitorScenes)) {
        return;
    }
    // A view no output draws (the saver's first, or the one a last output
    // left), else a new one with a sky none has shown.
    ViewId view = 0;
    for (const ViewId candidate : saver_.Views()) {
        if (std::none_of(outputs_.begin(), outputs_.end(), [&](const Output& o) { return o.view == candidate; })) {
            view = candidate;
            break;
        }
    }
    if (view == 0) {
        view = saver_.AddView();
    }
    outputs_.push_back({id, view});
    // The viewport is set again before the next frame.
    viewportWidth_ = 0;
    viewportHeight_ = 0;
}

void OutputScenes::Remove(uint32_t id)
{
    const auto gone = std::find_if(outputs_.begin(), outputs_.end(), [&](const Output& o) { return o.id == id; });
    if (gone == outputs_.end()) {
        return;
    }
    // The saver keeps one view: the last output's stays for the next.
    saver_.RemoveView(gone->view);
    outputs_.erase(gone);
    viewportWidth_ = 0;
    viewportHeight_ = 0;
}

FrameOutcome OutputScenes::Draw(uint32_t id, SaverFrames* frames, int width, int height, ClosingCheck closing)
{
    const auto it = std::find_if(outputs_.begin(), outputs_.end(), [&](const Output& o) { return o.id == id; });
    if (outputs_.size() >= 2) {
        // An output beyond those with a view of their own shows the first's.
        const ViewId view = it != outputs_.end() ? it->view : outputs_.front().view;
        return DrawSaverViewFrame(frames, saver_, view, width, height, closing);
    }
    if (width != viewportWidth_ || height != viewportHeight_) {
        saver_.SetDrawableSize(width, height);
        viewportWidth_ = width;
        viewportHeight_ = height;
    }
    return DrawSaverFrame(frames, saver_, closing);
}
