#pragma once
// The compositor's outputs as the Wayland saver sees them: each one's name,
// current mode, integer scale and logical size (from xdg-output where the
// compositor offers it). Everything an output says is outside input: sizes
// and scales are held to sane ranges, names made printable.
#include <cstdint>
#include <memory>
#include <string>

struct wl_output;
struct wl_registry;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

// The largest integer scale followed; a larger one is taken as this.
inline constexpr int MaxOutputScale = 8;

struct WaylandOutput {
    uint32_t id = 0;                 // the registry's name for the global
    wl_output* output = nullptr;
    uint32_t version = 0;
    zxdg_output_v1* xdgOutput = nullptr;
    std::string name;                // "HEADLESS-1"; empty until told
    int modeWidth = 0;               // the current mode, in pixels
    int modeHeight = 0;
    int logicalWidth = 0;            // xdg-output's logical size; 0 when not told
    int logicalHeight = 0;
    int scale = 1;                   // wl_output.scale, 1 to MaxOutputScale
    bool described = false;          // a first "done" has come
    // Called on every "done": the output's description is whole again.
    void (*changed)(WaylandOutput* output, void* data) = nullptr;
    void* data = nullptr;
};

// Binds the output global id (registry version offered).
std::unique_ptr<WaylandOutput> BindWaylandOutput(wl_registry* registry, uint32_t id, uint32_t version);
// Asks xdg-output for the output's logical size and name.
void DescribeWithXdgOutput(WaylandOutput* output, zxdg_output_manager_v1* manager);
// Releases the protocol objects; the record may then be freed.
void ReleaseWaylandOutput(WaylandOutput* output);

// The output's size in surface coordinates: xdg-output's logical size, else
// the mode divided by the scale; 0 x 0 when neither is known.
void OutputLogicalSize(const WaylandOutput& output, int* width, int* height);
