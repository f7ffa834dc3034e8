#include "shell/wayland/egl_wayland_context.h"

#include <string_view>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include "gl/linux_surface.h"

struct WaylandGlContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    bool presentOpaque = false;  // the buffers can be handed over without alpha
};

struct WaylandGlSurface {
    FrameSurface surface;  // first: WaylandFrameSurface hands out its address
    EGLDisplay display = EGL_NO_DISPLAY;
    wl_egl_window* window = nullptr;
    EGLSurface egl = EGL_NO_SURFACE;
};

namespace {

void PresentWindow(FrameSurface* self)
{
    auto* surface = reinterpret_cast<WaylandGlSurface*>(self);
    eglSwapBuffers(surface->display, surface->egl);
}

EGLDisplay OpenWaylandDisplay(wl_display* display)
{
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
}

// RGBA8 and the depth the frames need (the smallest EGL offers of at least
// that: it sorts smaller depth first), as the headless pbuffer has it: the frames then come
// out exactly as they do there and in the X11 window (the driver rounds the
// stars' blending differently into a buffer without alpha). The clear
// leaves alpha at one half, so the surface is presented opaque.
EGLConfig ChooseConfig(EGLDisplay display, int depthBits)
{
    const EGLint wanted[] = {
        EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, depthBits,
        EGL_NONE,
    };
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count < 1) {
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(display, wanted, configs.data(), count, &count);
    // Deeper colour sorts first; the frames are made for exactly 8 bits.
    for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0;
        EGLint alpha = 0;
        eglGetConfigAttrib(display, configs[static_cast<size_t>(i)], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, configs[static_cast<size_t>(i)], EGL_ALPHA_SIZE, &alpha);
        if (red == 8 && alpha == 8) {
            return configs[static_cast<size_t>(i)];
        }
    }
    return configs[0];
}

bool HasExtension(EGLDisplay display, std::string_view name)
{
    const char* list = eglQueryString(display, EGL_EXTENSIONS);
    std::string_view extensions = list != nullptr ? list : "";
    for (size_t start = 0; start < extensions.size();) {
        size_t end = extensions.find(' ', start);
        if (end == std::string_view::npos) {
            end = extensions.size();
        }
        if (extensions.substr(start, end - start) == name) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

WaylandGlContext* CreateWaylandGlContext(wl_display* display, int depthBits, std::string* error)
{
    auto fail = [&](const char* reason, WaylandGlContext* partial) -> WaylandGlContext* {
        if (error != nullptr) {
            *error = reason;
        }
        DestroyWaylandGlContext(partial);
        return nullptr;
    };
    auto* gl = new WaylandGlContext;
    gl->display = OpenWaylandDisplay(display);
    if (gl->display == EGL_NO_DISPLAY || !eglInitialize(gl->display, nullptr, nullptr)) {
        gl->display = EGL_NO_DISPLAY;
        return fail("cannot open EGL on the Wayland connection", gl);
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        return fail("EGL offers no desktop OpenGL", gl);
    }
    gl->config = ChooseConfig(gl->display, depthBits);
    if (gl->config == nullptr) {
        return fail("no EGL window configuration with RGBA8 and the depth buffer the frames need", gl);
    }
    gl->presentOpaque = HasExtension(gl->display, "EGL_EXT_present_opaque");
    // No profile requested: Mesa then gives a compatibility context, so the
    // fixed-function pipeline and immediate mode are there.
    gl->context = eglCreateContext(gl->display, gl->config, EGL_NO_CONTEXT, nullptr);
    if (gl->context == EGL_NO_CONTEXT) {
        return fail("cannot create an OpenGL context", gl);
    }
    return gl;
}

void DestroyWaylandGlContext(WaylandGlContext* gl)
{
    if (gl == nullptr) {
        return;
    }
    if (gl->display != EGL_NO_DISPLAY) {
        eglMakeCurrent(gl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (gl->context != EGL_NO_CONTEXT) {
            eglDestroyContext(gl->display, gl->context);
        }
        eglTerminate(gl->display);
    }
    delete gl;
}

WaylandGlSurface* CreateWaylandGlSurface(WaylandGlContext* gl, wl_surface* surface, int width, int height,
                                         std::string* error)
{
    auto* window = new WaylandGlSurface;
    window->surface.Present = PresentWindow;
    window->display = gl->display;
    window->window = wl_egl_window_create(surface, width, height);
    if (window->window != nullptr) {
        const EGLint opaque[] = {EGL_PRESENT_OPAQUE_EXT, EGL_TRUE, EGL_NONE};
        window->egl = eglCreateWindowSurface(gl->display, gl->config,
                                             reinterpret_cast<EGLNativeWindowType>(window->window),
                                             gl->presentOpaque ? opaque : nullptr);
    }
    if (window->egl == EGL_NO_SURFACE) {
        if (error != nullptr) {
            *error = "cannot create an EGL surface on the Wayland surface";
        }
        DestroyWaylandGlSurface(gl, window);
        return nullptr;
    }
    return window;
}

void ResizeWaylandGlSurface(WaylandGlSurface* surface, int width, int height)
{
    wl_egl_window_resize(surface->window, width, height, 0, 0);
}

bool MakeWaylandGlSurfaceCurrent(WaylandGlContext* gl, WaylandGlSurface* surface)
{
    if (!eglMakeCurrent(gl->display, surface->egl, surface->egl, gl->context)) {
        return false;
    }
    // The loop paces the frames: a swap never waits for the compositor,
    // so an output that shows nothing cannot stall the others.
    eglSwapInterval(gl->display, 0);
    return true;
}

bool MakeWaylandGlContextCurrentWithoutSurface(WaylandGlContext* gl)
{
    return eglMakeCurrent(gl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl->context) == EGL_TRUE;
}

void DestroyWaylandGlSurface(WaylandGlContext* gl, WaylandGlSurface* surface)
{
    if (surface == nullptr) {
        return;
    }
    if (surface->egl != EGL_NO_SURFACE) {
        if (eglGetCurrentSurface(EGL_DRAW) == surface->egl) {
            eglMakeCurrent(gl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroySurface(gl->display, surface->egl);
    }
    if (surface->window != nullptr) {
        wl_egl_window_destroy(surface->window);
    }
    delete surface;
}

FrameSurface* WaylandFrameSurface(WaylandGlSurface* surface)
{
    return surface != nullptr ? &surface->surface : nullptr;
}
