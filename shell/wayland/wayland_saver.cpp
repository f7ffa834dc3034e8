#include "shell/wayland/wayland_saver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "gl/gl_api.h"
#include "render/closing_check.h"
#include "render/depth_buffer.h"
#include "render/saver.h"
#include "shell/driver/linux_fps_surface.h"
#include "shell/wayland/egl_wayland_context.h"
#include "shell/driver/lifecycle_trace.h"
#include "shell/posix/linux_program_start.h"
#include "shell/posix/posix_close_signals.h"
#include "shell/options/run_settings.h"
#include "shell/driver/saver_host.h"
#include "shell/driver/saver_run.h"
#include "shell/driver/scene_life.h"
#include "shell/posix/posix_saver_loop.h"
#include "shell/driver/startup_preparation.h"
#include "shell/wayland/surface_buffer_size.h"
#include "shell/wayland/wayland_input.h"
#include "shell/wayland/wayland_output_scenes.h"
#include "shell/wayland/wayland_outputs.h"
#include "util/printable_line.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

struct WaylandSaver;

// One surface the saver draws on: full screen on one output, or the window.
struct SaverSurface {
    WaylandSaver* saver = nullptr;
    WaylandOutput* output = nullptr;  // full screen: the output it covers
    uint32_t sceneId = 0;
    wl_surface* surface = nullptr;
    xdg_surface* shellSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    wp_viewport* viewport = nullptr;
    WaylandGlSurface* gl = nullptr;
    SaverFrames frames{};
    int overlayDpi = 0;  // the --fps overlay's, as the scale makes it
    std::vector<WaylandOutput*> entered;  // the window: the outputs it is on
    int pendingWidth = 0;   // the last configure's size, surface coordinates
    int pendingHeight = 0;
    bool configured = false;
    int logicalWidth = 0;   // in surface coordinates
    int logicalHeight = 0;
    int scale120 = 0;       // the compositor's preferred fractional scale; 0 when not told
    int bufferWidth = 0;    // in pixels
    int bufferHeight = 0;
    int bufferScale = 1;
    wl_callback* frameCallback = nullptr;  // the last frame not yet shown
    int drawnWidth = 0;     // the size of the last frame drawn, and of the last shown
    int drawnHeight = 0;
    int shownWidth = 0;
    int shownHeight = 0;
};

struct WaylandSaver final : SaverHost {
    const SaverOptions* options = nullptr;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_event_queue* inputQueue = nullptr;
    wl_compositor* compositor = nullptr;
    xdg_wm_base* shell = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    wp_fractional_scale_manager_v1* fractionalManager = nullptr;
    wp_viewporter* viewporter = nullptr;
    WaylandInput input;
    std::vector<std::unique_ptr<WaylandOutput>> outputs;
    std::vector<std::unique_ptr<SaverSurface>> surfaces;
    WaylandGlContext* gl = nullptr;
    bool fullscreen = false;
    bool coverOutputs = false;  // full screen, once the context is there: each output described gets a surface
    SaverRun* run = nullptr;          // what is drawn, once the settings are read
    OutputScenes* views = nullptr;    // each output's view of it
    int largestSide = MaxSurfaceSide;  // the buffer's largest side: this and the GL's viewport
    const char* closeReason = nullptr;
    bool lost = false;  // the connection failed

    const char* TakeEvents() override;
    bool CanDraw() const override;
    bool DrawFrames(ClosingCheck closing, bool* givenUp) override;
    bool CloseWaiting() override;
    void WaitUntil(int64_t deadline) override;
    void MakeCurrentForStop() override;
};

const char* OutputName(const SaverSurface& surface)
{
    if (surface.output == nullptr) {
        return "window";
    }
    return surface.output->name.empty() ? "output" : surface.output->name.c_str();
}

// The integer scale the surface's buffers follow: its output's (the window:
// the largest of the outputs it is on).
int IntegerScale(const SaverSurface& surface)
{
    if (surface.output != nullptr) {
        return surface.output->scale;
    }
    int scale = 1;
    for (const WaylandOutput* output : surface.entered) {
        scale = std::max(scale, output->scale);
    }
    return scale;
}

// The --fps overlay's dots per inch on this surface's buffer, so that it
// keeps its physical size: the base times the scale the buffer is drawn at,
// fractional (in 120ths, rounded) or integer.
int OverlayDpi(const SaverSurface& surface)
{
    if (surface.scale120 > 0 && surface.viewport != nullptr) {
        return (FpsBaseDpi * surface.scale120 + 60) / 120;
    }
    return FpsBaseDpi * surface.bufferScale;
}

// Sets the buffer's size from the surface's size and scale: with a
// fractional scale the buffer holds the real pixels and the viewport shows
// it at the surface's size; otherwise the integer scale multiplies. Every
// side is held within what one frame can afford.
void SizeBuffer(SaverSurface* surface)
{
    if (!surface->configured || surface->logicalWidth <= 0 || surface->logicalHeight <= 0) {
        return;
    }
    const bool fractional = surface->scale120 > 0 && surface->viewport != nullptr;
    const SurfaceBuffer buffer = SizeSurfaceBuffer(surface->logicalWidth, surface->logicalHeight,
                                                   fractional ? surface->scale120 : 0, IntegerScale(*surface),
                                                   surface->saver->largestSide);
    if (fractional) {
        wp_viewport_set_destination(surface->viewport, surface->logicalWidth, surface->logicalHeight);
    }
    const int width = buffer.Width;
    const int height = buffer.Height;
    const int scale = buffer.Scale;
    if (scale != surface->bufferScale) {
        wl_surface_set_buffer_scale(surface->surface, scale);
        surface->bufferScale = scale;
    }
    // A scale that changes after the first frame changes the overlay too.
    const int dpi = OverlayDpi(*surface);
    if (dpi != surface->overlayDpi && surface->saver->options->showFps) {
        TraceStep("fps %s dpi %d", OutputName(*surface), dpi);
    }
    surface->overlayDpi = dpi;
    surface->frames.fps.dpi = dpi;
    if (width == surface->bufferWidth && height == surface->bufferHeight) {
        return;
    }
    surface->bufferWidth = width;
    surface->bufferHeight = height;
    if (surface->gl != nullptr) {
        ResizeWaylandGlSurface(surface->gl, width, height);
    }
    // The scale in 120ths, as the fractional scale counts it (240: twice).
    TraceStep("output %s %dx%d scale %d/120", OutputName(*surface), width, height,
              fractional ? surface->scale120 : scale * 120);
}

void OnFrameShown(void* data, wl_callback* callback, uint32_t)
{
    auto* surface = static_cast<SaverSurface*>(data);
    wl_callback_destroy(callback);
    surface->frameCallback = nullptr;
    // The trace says when the compositor first showed a frame of a size, so
    // that a test can look at the output then.
    if (surface->drawnWidth != surface->shownWidth || surface->drawnHeight != surface->shownHeight) {
        surface->shownWidth = surface->drawnWidth;
        surface->shownHeight = surface->drawnHeight;
        TraceStep("shown %s %dx%d", OutputName(*surface), surface->shownWidth, surface->shownHeight);
    }
}

const wl_callback_listener FrameShownListener = {.done = OnFrameShown};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*)
{
    auto* surface = static_cast<SaverSurface*>(data);
    surface->pendingWidth = width > 0 && width <= MaxSurfaceSide ? width : 0;
    surface->pendingHeight = height > 0 && height <= MaxSurfaceSide ? height : 0;
}

void OnToplevelClose(void* data, xdg_toplevel*)
{
    auto* saver = static_cast<SaverSurface*>(data)->saver;
    if (saver->closeReason == nullptr) {
        saver->closeReason = "window-manager";
    }
}

void OnConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t)
{
}

void OnWmCapabilities(void*, xdg_toplevel*, wl_array*)
{
}

const xdg_toplevel_listener ToplevelListener = {
    .configure = OnToplevelConfigure,
    .close = OnToplevelClose,
    .configure_bounds = OnConfigureBounds,
    .wm_capabilities = OnWmCapabilities,
};

void OnSurfaceConfigure(void* data, xdg_surface* shellSurface, uint32_t serial)
{
    auto* surface = static_cast<SaverSurface*>(data);
    xdg_surface_ack_configure(shellSurface, serial);
    int width = surface->pendingWidth;
    int height = surface->pendingHeight;
    if (width == 0 || height == 0) {
        // The compositor leaves the size to us: the output's whole, or the
        // window's asked-for size.
        if (surface->output != nullptr) {
            OutputLogicalSize(*surface->output, &width, &height);
        } else {
            width = surface->saver->options->width;
            height = surface->saver->options->height;
        }
    }
    if (width > 0 && height > 0 && (width != surface->logicalWidth || height != surface->logicalHeight)) {
        // The whole surface is opaque, whatever alpha the frame leaves.
        wl_region* whole = wl_compositor_create_region(surface->saver->compositor);
        wl_region_add(whole, 0, 0, width, height);
        wl_surface_set_opaque_region(surface->surface, whole);
        wl_region_destroy(whole);
    }
    surface->logicalWidth = width;
    surface->logicalHeight = height;
    surface->configured = width > 0 && height > 0;
    // The next frame drawn commits the new size, scale and buffer together.
    SizeBuffer(surface);
}

const xdg_surface_listener ShellSurfaceListener = {.configure = OnSurfaceConfigure};

void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale)
{
    auto* surface = static_cast<SaverSurface*>(data);
    const int held = static_cast<int>(std::clamp<uint32_t>(scale, 120, 120 * MaxOutputScale));
    if (held != surface->scale120) {
        surface->scale120 = held;
        SizeBuffer(surface);
    }
}

const wp_fractional_scale_v1_listener FractionalScaleListener = {.preferred_scale = OnPreferredScale};

WaylandOutput* FindOutput(WaylandSaver* saver, wl_output* output)
{
    for (auto& known : saver->outputs) {
        if (known->output == output) {
            return known.get();
        }
    }
    return nullptr;
}

void OnSurfaceEnter(void* data, wl_surface*, wl_output* output)
{
    auto* surface = static_cast<SaverSurface*>(data);
    WaylandOutput* known = FindOutput(surface->saver, output);
    if (known != nullptr && std::find(surface->entered.begin(), surface->entered.end(), known) == surface->entered.end()) {
        surface->entered.push_back(known);
        SizeBuffer(surface);
    }
}

void OnSurfaceLeave(void* data, wl_surface*, wl_output* output)
{
    auto* surface = static_cast<SaverSurface*>(data);
    std::erase(surface->entered, FindOutput(surface->saver, output));
    SizeBuffer(surface);
}

const wl_surface_listener SurfaceListener = {.enter = OnSurfaceEnter, .leave = OnSurfaceLeave};

void AddSurface(WaylandSaver* saver, WaylandOutput* output)
{
    auto surface = std::make_unique<SaverSurface>();
    surface->saver = saver;
    surface->output = output;
    surface->sceneId = output != nullptr ? output->id : 0;
    surface->surface = wl_compositor_create_surface(saver->compositor);
    wl_surface_add_listener(surface->surface, &SurfaceListener, surface.get());
    if (saver->fractionalManager != nullptr && saver->viewporter != nullptr) {
        surface->fractional = wp_fractional_scale_manager_v1_get_fractional_scale(saver->fractionalManager,
                                                                                   surface->surface);
        wp_fractional_scale_v1_add_listener(surface->fractional, &FractionalScaleListener, surface.get());
        surface->viewport = wp_viewporter_get_viewport(saver->viewporter, surface->surface);
    }
    surface->shellSurface = xdg_wm_base_get_xdg_surface(saver->shell, surface->surface);
    xdg_surface_add_listener(surface->shellSurface, &ShellSurfaceListener, surface.get());
    surface->toplevel = xdg_surface_get_toplevel(surface->shellSurface);
    xdg_toplevel_add_listener(surface->toplevel, &ToplevelListener, surface.get());
    xdg_toplevel_set_title(surface->toplevel, "Orinthal");
    xdg_toplevel_set_app_id(surface->toplevel, "orinthal");
    if (output != nullptr) {
        xdg_toplevel_set_fullscreen(surface->toplevel, output->output);
    }
    // The first commit, without a buffer, asks for the first configure.
    wl_surface_commit(surface->surface);
    if (saver->run->Started()) {
        saver->views->Add(surface->sceneId);
    }
    saver->surfaces.push_back(std::move(surface));
}

void RemoveSurface(WaylandSaver* saver, SaverSurface* surface)
{
    if (saver->run->Started()) {
        saver->views->Remove(surface->sceneId);
    }
    DestroyWaylandGlSurface(saver->gl, surface->gl);
    if (surface->frameCallback != nullptr) {
        wl_callback_destroy(surface->frameCallback);
    }
    if (surface->viewport != nullptr) {
        wp_viewport_destroy(surface->viewport);
    }
    if (surface->fractional != nullptr) {
        wp_fractional_scale_v1_destroy(surface->fractional);
    }
    xdg_toplevel_destroy(surface->toplevel);
    xdg_surface_destroy(surface->shellSurface);
    wl_surface_destroy(surface->surface);
    std::erase_if(saver->surfaces, [surface](const auto& held) { return held.get() == surface; });
}

// An output has said all about itself: a full-screen saver covers it (the
// first time) or sizes its buffers anew (a new scale or mode).
void OnOutputChanged(WaylandOutput* output, void* data)
{
    auto* saver = static_cast<WaylandSaver*>(data);
    for (auto& surface : saver->surfaces) {
        if (surface->output == output ||
            std::find(surface->entered.begin(), surface->entered.end(), output) != surface->entered.end()) {
            SizeBuffer(surface.get());
            return;
        }
    }
    if (saver->coverOutputs) {
        AddSurface(saver, output);
    }
}

void OnPing(void*, xdg_wm_base* shell, uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener ShellListener = {.ping = OnPing};

template <typename Proxy>
Proxy* Bind(wl_registry* registry, uint32_t id, const wl_interface* interface, uint32_t offered, uint32_t wanted)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, id, interface, std::min(offered, wanted)));
}

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t version)
{
    auto* saver = static_cast<WaylandSaver*>(data);
    const std::string_view name = interface;
    if (name == wl_compositor_interface.name && saver->compositor == nullptr) {
        saver->compositor = Bind<wl_compositor>(registry, id, &wl_compositor_interface, version, 4);
    } else if (name == xdg_wm_base_interface.name && saver->shell == nullptr) {
        saver->shell = Bind<xdg_wm_base>(registry, id, &xdg_wm_base_interface, version, 4);
        xdg_wm_base_add_listener(saver->shell, &ShellListener, saver);
    } else if (name == zxdg_output_manager_v1_interface.name && saver->outputManager == nullptr) {
        saver->outputManager = Bind<zxdg_output_manager_v1>(registry, id, &zxdg_output_manager_v1_interface, version, 3);
        for (auto& output : saver->outputs) {
            DescribeWithXdgOutput(output.get(), saver->outputManager);
        }
    } else if (name == wp_fractional_scale_manager_v1_interface.name && saver->fractionalManager == nullptr) {
        saver->fractionalManager =
            Bind<wp_fractional_scale_manager_v1>(registry, id, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (name == wp_viewporter_interface.name && saver->viewporter == nullptr) {
        saver->viewporter = Bind<wp_viewporter>(registry, id, &wp_viewporter_interface, version, 1);
    } else if (name == wl_seat_interface.name && saver->input.seat == nullptr) {
        BindWaylandInput(&saver->input, registry, id, version, saver->inputQueue);
    } else if (name == wl_output_interface.name) {
        std::unique_ptr<WaylandOutput> output = BindWaylandOutput(registry, id, version);
        output->changed = OnOutputChanged;
        output->data = saver;
        DescribeWithXdgOutput(output.get(), saver->outputManager);
        saver->outputs.push_back(std::move(output));
    }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t id)
{
    auto* saver = static_cast<WaylandSaver*>(data);
    if (id == saver->input.id && saver->input.seat != nullptr) {
        ReleaseWaylandInput(&saver->input);
        return;
    }
    for (auto& output : saver->outputs) {
        if (output->id != id) {
            continue;
        }
        WaylandOutput* gone = output.get();
        for (size_t i = saver->surfaces.size(); i-- > 0;) {
            SaverSurface* surface = saver->surfaces[i].get();
            std::erase(surface->entered, gone);
            if (surface->output == gone) {
                TraceStep("output-gone %s", OutputName(*surface));
                RemoveSurface(saver, surface);
            }
        }
        ReleaseWaylandOutput(gone);
        std::erase_if(saver->outputs, [gone](const auto& held) { return held.get() == gone; });
        return;
    }
}

const wl_registry_listener RegistryListener = {.global = OnGlobal, .global_remove = OnGlobalRemove};

// The surfaces get their GL surfaces once configured; the first one
// configured starts the scene, which needs a current context.
void PrepareSurfaces(WaylandSaver* saver)
{
    for (auto& surface : saver->surfaces) {
        if (surface->gl != nullptr || !surface->configured || surface->bufferWidth <= 0) {
            continue;
        }
        std::string error;
        surface->gl = CreateWaylandGlSurface(saver->gl, surface->surface, surface->bufferWidth,
                                             surface->bufferHeight, &error);
        if (surface->gl == nullptr) {
            std::fprintf(stderr, "orinthal: %s: %s\n", OutputName(*surface), error.c_str());
            continue;
        }
        StartSaverFrames(&surface->frames, WaylandFrameSurface(surface->gl), saver->options->showFps,
                         surface->overlayDpi);
        if (saver->run->Started() || !MakeWaylandGlSurfaceCurrent(saver->gl, surface->gl)) {
            if (saver->run->Started()) {
                saver->views->Add(surface->sceneId);
            }
            continue;
        }
        GLint viewport[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        if (viewport[0] > 0 && viewport[1] > 0) {
            saver->largestSide = std::min({saver->largestSide, static_cast<int>(viewport[0]),
                                           static_cast<int>(viewport[1])});
        }
        saver->run->Start(WaylandFrameSurface(surface->gl), surface->bufferWidth, surface->bufferHeight);
        saver->views->Start(surface->bufferWidth, surface->bufferHeight);
        for (auto& each : saver->surfaces) {
            saver->views->Add(each->sceneId);
        }
        TraceStep("start-tick");
    }
}

// Asked during a frame: input already sent that closes the saver. Only the
// input's own queue is read and dispatched here; the surfaces' and outputs'
// events wait for the loop.
bool WaylandSaver::CloseWaiting()
{
    if (input.closeReason == nullptr) {
        while (wl_display_prepare_read_queue(display, inputQueue) != 0) {
            // A failed connection keeps its queue: the loop finds it after the frame.
            if (wl_display_dispatch_queue_pending(display, inputQueue) < 0) {
                return false;
            }
        }
        pollfd connection{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&connection, 1, 0) > 0 && (connection.revents & POLLIN)) {
            wl_display_read_events(display);
        } else {
            wl_display_cancel_read(display);
        }
        wl_display_dispatch_queue_pending(display, inputQueue);
    }
    return input.closeReason != nullptr;
}

// A surface the next tick draws: its GL surface made, and its last frame
// shown by the compositor.
bool ReadyToDraw(const SaverSurface& surface)
{
    return surface.gl != nullptr && surface.frameCallback == nullptr && surface.bufferWidth > 0;
}

bool WaylandSaver::CanDraw() const
{
    return std::any_of(surfaces.begin(), surfaces.end(), [](const auto& surface) { return ReadyToDraw(*surface); });
}

// Draws every surface whose last frame the compositor has shown: an output
// that shows nothing is not drawn for. A frame given up ends the tick.
bool WaylandSaver::DrawFrames(ClosingCheck closing, bool* givenUp)
{
    bool drawn = false;
    *givenUp = false;
    for (auto& surface : surfaces) {
        if (!ReadyToDraw(*surface) || !MakeWaylandGlSurfaceCurrent(gl, surface->gl)) {
            continue;
        }
        // Asked before the swap, which commits it with the frame.
        surface->frameCallback = wl_surface_frame(surface->surface);
        wl_callback_add_listener(surface->frameCallback, &FrameShownListener, surface.get());
        const FrameOutcome outcome =
            views->Draw(surface->sceneId, &surface->frames, surface->bufferWidth, surface->bufferHeight, closing);
        surface->drawnWidth = surface->bufferWidth;
        surface->drawnHeight = surface->bufferHeight;
        drawn = true;
        if (outcome == FrameOutcome::GivenUp) {
            *givenUp = true;
            break;
        }
    }
    return drawn;
}

// Handles what has been read; false when the connection failed.
bool Dispatch(WaylandSaver* saver)
{
    if (wl_display_dispatch_queue_pending(saver->display, saver->inputQueue) < 0 ||
        wl_display_dispatch_pending(saver->display) < 0) {
        saver->lost = true;
        return false;
    }
    PrepareSurfaces(saver);
    return true;
}

// What has come: the connection's failure, input that closes the saver, the
// compositor's close, and the surfaces made ready (the first starts the
// scene).
const char* WaylandSaver::TakeEvents()
{
    if (!Dispatch(this)) {
        return "disconnected";
    }
    return closeReason != nullptr ? closeReason : input.closeReason;
}

// The compositor's frame callbacks only hold back a surface whose last
// frame it has not shown; with none to draw the loop waits with no deadline.
void WaylandSaver::WaitUntil(int64_t deadline)
{
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) {
            lost = true;
            return;
        }
    }
    wl_display_flush(display);
    if (WaitForConnection(wl_display_get_fd(display), deadline)) {
        if (wl_display_read_events(display) < 0) {
            lost = true;
        }
    } else {
        wl_display_cancel_read(display);
    }
}

// The scene goes down with the context current: on a surface still there,
// or on none.
void WaylandSaver::MakeCurrentForStop()
{
    for (auto& surface : surfaces) {
        if (surface->gl != nullptr && MakeWaylandGlSurfaceCurrent(gl, surface->gl)) {
            return;
        }
    }
    MakeWaylandGlContextCurrentWithoutSurface(gl);
}

void Disconnect(WaylandSaver* saver)
{
    while (!saver->surfaces.empty()) {
        RemoveSurface(saver, saver->surfaces.back().get());
    }
    DestroyWaylandGlContext(saver->gl);
    saver->gl = nullptr;
    ReleaseWaylandInput(&saver->input);
    for (auto& output : saver->outputs) {
        ReleaseWaylandOutput(output.get());
    }
    saver->outputs.clear();
    if (saver->viewporter != nullptr) {
        wp_viewporter_destroy(saver->viewporter);
    }
    if (saver->fractionalManager != nullptr) {
        wp_fractional_scale_manager_v1_destroy(saver->fractionalManager);
    }
    if (saver->outputManager != nullptr) {
        zxdg_output_manager_v1_destroy(saver->outputManager);
    }
    if (saver->shell != nullptr) {
        xdg_wm_base_destroy(saver->shell);
    }
    if (saver->compositor != nullptr) {
        wl_compositor_destroy(saver->compositor);
    }
    if (saver->registry != nullptr) {
        wl_registry_destroy(saver->registry);
    }
    if (saver->inputQueue != nullptr) {
        wl_event_queue_destroy(saver->inputQueue);
    }
    wl_display_flush(saver->display);
    wl_display_disconnect(saver->display);
}

}  // namespace

int RunWaylandSaver(const SaverOptions& options, StartupPreparation& preparation)
{
    WaylandSaver saver;
    saver.options = &options;
    saver.fullscreen = options.mode == SaverMode::Fullscreen;
    saver.input.hideCursor = saver.fullscreen;
    saver.display = wl_display_connect(nullptr);
    if (saver.display == nullptr) {
        return NoWaylandCompositor;
    }
    TraceStep("backend wayland");
    saver.inputQueue = wl_display_create_queue(saver.display);
    saver.registry = wl_display_get_registry(saver.display);
    wl_registry_add_listener(saver.registry, &RegistryListener, &saver);
    // The globals, then what each output and the seat say of themselves.
    if (wl_display_roundtrip(saver.display) < 0 || wl_display_roundtrip(saver.display) < 0) {
        std::fprintf(stderr, "orinthal: the Wayland compositor closed the connection\n");
        Disconnect(&saver);
        return 1;
    }
    if (saver.compositor == nullptr || saver.shell == nullptr) {
        std::fprintf(stderr, "orinthal: the Wayland compositor offers no %s\n",
                     saver.compositor == nullptr ? "wl_compositor" : "xdg_wm_base (xdg-shell)");
        Disconnect(&saver);
        return 1;
    }
    TraceStep("connect outputs %zu", saver.outputs.size());

    const SaverSettings settings = LoadRunSettings(options);
    TraceStep("load-settings");
    Saver scene(settings, options.seed.value_or(0), ChosenPictureLoading());
    SaverRun run(scene, static_cast<int64_t>(options.delayUs) * 1000, &preparation);
    scene.UseChangeClock(run.TickClock());
    OutputScenes views(scene);
    saver.run = &run;
    saver.views = &views;
    std::string error;
    saver.gl = CreateWaylandGlContext(saver.display, DepthBufferBits(settings), &error);
    if (saver.gl == nullptr) {
        std::fprintf(stderr, "orinthal: %s\n", error.c_str());
        Disconnect(&saver);
        return 1;
    }
    TraceStep("create-gl-context");
    if (saver.fullscreen) {
        for (auto& output : saver.outputs) {
            if (output->described) {
                AddSurface(&saver, output.get());
            }
        }
        saver.coverOutputs = true;
    } else {
        AddSurface(&saver, nullptr);
    }

    RunSaverLoop(saver, run);
    const int lostError = saver.lost ? wl_display_get_error(saver.display) : 0;
    Disconnect(&saver);
    TraceStep("destroy-gl-context");
    if (saver.lost) {
        std::fprintf(stderr, "orinthal: lost the connection to the Wayland compositor (%s)\n",
                     std::strerror(lostError != 0 ? lostError : EPIPE));
        return 1;
    }
    return 0;
}
