/*
 * Binds each wl_output, and its xdg-output when a manager is given, and folds their events into a
 * WaylandOutput record. Every value is checked as it arrives: out-of-range sides become 0, the
 * scale is clamped, and names are made printable and cut to MaxNameLength. The record is the
 * listeners' data, so it stays at one address inside its unique_ptr until ReleaseWaylandOutput.
 * The wl_output done event marks the record described and calls changed. OutputLogicalSize then
 * reads the record, preferring xdg-output's size.
 */
#include "shell/wayland/wayland_outputs.h"

#include <algorithm>

#include <wayland-client.h>

#include "util/printable_line.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

// The most of an output's name that is kept (protocol names are short).
constexpr std::size_t MaxNameLength = 64;
// The largest side an output may say it has; larger sizes are taken as unknown.
constexpr int MaxOutputSide = 1 << 15;

// A zero, negative or oversized side becomes 0, the same as unknown, so readers only test for
// above 0.
int Side(int32_t value)
{
    return value > 0 && value <= MaxOutputSide ? value : 0;
}

// The wl_output and xdg-output names both land here, and whichever comes later is kept.
void Name(WaylandOutput* output, const char* name)
{
    std::string printable = PrintableLine(name != nullptr ? name : "");
    if (printable.size() > MaxNameLength) {
        printable.resize(MaxNameLength);
    }
    output->name = printable;
}

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t)
{
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    auto* output = static_cast<WaylandOutput*>(data);
    // Modes other than the current one may be listed too and must not overwrite it.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        output->modeWidth = Side(width);
        output->modeHeight = Side(height);
    }
}

void OnDone(void* data, wl_output*)
{
    auto* output = static_cast<WaylandOutput*>(data);
    output->described = true;
    if (output->changed != nullptr) {
        output->changed(output, output->data);
    }
}

void OnScale(void* data, wl_output*, int32_t factor)
{
    // A zero or negative factor becomes 1, so the division in OutputLogicalSize never divides by
    // zero.
    static_cast<WaylandOutput*>(data)->scale = std::clamp(factor, 1, MaxOutputScale);
}

void OnName(void* data, wl_output*, const char* name)
{
    Name(static_cast<WaylandOutput*>(data), name);
}

void OnDescription(void*, wl_output*, const char*)
{
}

const wl_output_listener OutputListener = {
    .geometry = OnGeometry,
    .mode = OnMode,
    .done = OnDone,
    .scale = OnScale,
    .name = OnName,
    .description = OnDescription,
};

void OnLogicalPosition(void*, zxdg_output_v1*, int32_t, int32_t)
{
}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height)
{
    // Stored with no done of its own, and reported with the wl_output's next done.
    auto* output = static_cast<WaylandOutput*>(data);
    output->logicalWidth = Side(width);
    output->logicalHeight = Side(height);
}

// Since version 3 the wl_output's "done" closes xdg-output's changes too.
void OnXdgDone(void*, zxdg_output_v1*)
{
}

void OnXdgName(void* data, zxdg_output_v1*, const char* name)
{
    Name(static_cast<WaylandOutput*>(data), name);
}

void OnXdgDescription(void*, zxdg_output_v1*, const char*)
{
}

const zxdg_output_v1_listener XdgOutputListener = {
    .logical_position = OnLogicalPosition,
    .logical_size = OnLogicalSize,
    .done = OnXdgDone,
    .name = OnXdgName,
    .description = OnXdgDescription,
};

}  // namespace

std::unique_ptr<WaylandOutput> BindWaylandOutput(wl_registry* registry, uint32_t id, uint32_t version)
{
    auto output = std::make_unique<WaylandOutput>();
    output->id = id;
    // Capped at 4, the version that brings the name event; the release check compares against this
    // value.
    output->version = std::min<uint32_t>(version, 4);
    output->output = static_cast<wl_output*>(wl_registry_bind(registry, id, &wl_output_interface, output->version));
    // The listener data is the record's own address, which moving the unique_ptr leaves unchanged.
    wl_output_add_listener(output->output, &OutputListener, output.get());
    return output;
}

void DescribeWithXdgOutput(WaylandOutput* output, zxdg_output_manager_v1* manager)
{
    // Repeated calls, or a missing manager, make no second xdg-output.
    if (manager == nullptr || output->xdgOutput != nullptr) {
        return;
    }
    output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(manager, output->output);
    zxdg_output_v1_add_listener(output->xdgOutput, &XdgOutputListener, output);
}

void ReleaseWaylandOutput(WaylandOutput* output)
{
    // The xdg-output was made from the wl_output, so it goes first.
    if (output->xdgOutput != nullptr) {
        zxdg_output_v1_destroy(output->xdgOutput);
        output->xdgOutput = nullptr;
    }
    if (output->output != nullptr) {
        if (output->version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
            wl_output_release(output->output);
        } else {
            wl_output_destroy(output->output);
        }
        output->output = nullptr;
    }
}

void OutputLogicalSize(const WaylandOutput& output, int* width, int* height)
{
    // Both logical sides must be known. With no xdg-output, a 3840x2160 mode at scale 2 gives
    // 1920x1080. With no mode either, the result is 0x0.
    if (output.logicalWidth > 0 && output.logicalHeight > 0) {
        *width = output.logicalWidth;
        *height = output.logicalHeight;
    } else {
        *width = output.modeWidth / output.scale;
        *height = output.modeHeight / output.scale;
    }
}
