#pragma once
// What the Wayland saver draws on each output: a view of the saver of its
// own, with its own sky, drawn into whichever surface is current. The saver
// only says which output is drawn, at what size; how the views are kept is
// here.
#include <cstdint>
#include <vector>

#include "render/closing_check.h"
#include "render/view.h"

class Saver;
struct SaverFrames;

class OutputScenes {
public:
    explicit OutputScenes(Saver& saver) : saver_(saver) {}
    OutputScenes(const OutputScenes&) = delete;
    OutputScenes& operator=(const OutputScenes&) = delete;

    // The saver was started (StartScene) for width x height.
    void Start(int width, int height);

    // An output's view begins (id: the output's registry name) or ends.
    void Add(uint32_t id);
    void Remove(uint32_t id);

    // Draws output id's view at width x height buffer pixels and presents it
    // through frames, in the current surface.
    FrameOutcome Draw(uint32_t id, SaverFrames* frames, int width, int height, ClosingCheck closing);

private:
    struct Output {
        uint32_t id;
        ViewId view;
    };

    Saver& saver_;
    std::vector<Output> outputs_;
    // The size the drawable's viewport was last set for, with one output:
    // drawn at the same size again, the frame makes exactly the calls of
    // one window's frame.
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
};
