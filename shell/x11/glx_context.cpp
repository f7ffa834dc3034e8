/*
 * Makes and presents the saver window's GL context on GLX. A visual is either chosen for a window
 * of our own or read from an existing window, and CreateGLContext builds a context on it and makes
 * it current. The FrameSurface at the head of GlxWindowContext carries the present hook, which
 * swaps buffers or flushes. DestroyGLContext unbinds the context and frees the record whether or
 * not a context was made.
 */
#include "shell/x11/glx_context.h"

#include <GL/glx.h>

#include "gl/gl_api.h"
#include "gl/linux_surface.h"

struct GlxWindowContext {
    FrameSurface surface;  // first: GlxSurface hands out its address
    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    bool doubleBuffered = false;
};

namespace {

void PresentWindow(FrameSurface* self)
{
    // The cast back from the surface pointer works because surface is the first member, so the two
    // share one address.
    auto* glx = reinterpret_cast<GlxWindowContext*>(self);
    // A record that never got a context draws nothing, so presenting does nothing.
    if (glx->context == nullptr) {
        return;
    }
    if (glx->doubleBuffered) {
        glXSwapBuffers(glx->display, glx->window);
    } else {
        // A foreign window's visual may be single-buffered: the frame is
        // already in the front buffer and only has to reach the server.
        glFlush();
    }
}

}  // namespace

XVisualInfo* ChooseSaverVisual(Display* display, int screen, int depthBits)
{
    // glXChooseVisual prefers the largest depth buffer of at least the size
    // asked for; a server with none of that size may still have a smaller.
    for (int bits : {24, 16, 0}) {
        // Depths above the request are skipped: with depthBits 16 the tries are 16 then 0, and
        // with 24 all three are tried.
        if (bits > depthBits) {
            continue;
        }
        int attributes[] = {
            GLX_RGBA, GLX_DOUBLEBUFFER,
            GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
            GLX_DEPTH_SIZE, bits,
            None,
        };
        if (XVisualInfo* visual = glXChooseVisual(display, screen, attributes)) {
            return visual;
        }
    }
    return nullptr;
}

XVisualInfo* WindowVisual(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return nullptr;
    }
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    // Matches on the visual id alone; count receives how many visuals matched.
    return XGetVisualInfo(display, VisualIDMask, &wanted, &count);
}

GlxWindowContext* CreateGLContext(Display* display, Window window, XVisualInfo* visual, std::string* warning)
{
    auto* glx = new GlxWindowContext;
    glx->surface.Present = PresentWindow;
    glx->display = display;
    glx->window = window;

    int usesGl = 0;
    int rgba = 0;
    int doubleBuffered = 0;
    // A context is only tried on a visual that supports both GL and RGBA; otherwise the record
    // stays without one.
    if (visual != nullptr && glXGetConfig(display, visual, GLX_USE_GL, &usesGl) == 0 && usesGl &&
        glXGetConfig(display, visual, GLX_RGBA, &rgba) == 0 && rgba) {
        glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubleBuffered);
        glx->context = glXCreateContext(display, visual, nullptr, True);
    }
    // A context that cannot be bound is destroyed, so the record never keeps a context that is not
    // current.
    if (glx->context != nullptr && !glXMakeCurrent(display, window, glx->context)) {
        glXDestroyContext(display, glx->context);
        glx->context = nullptr;
    }
    if (glx->context == nullptr) {
        if (warning != nullptr) {
            *warning = "no OpenGL context for this window's visual; nothing will be drawn";
        }
    } else {
        // Double buffering is recorded only when a context exists; it makes PresentWindow swap
        // rather than flush.
        glx->doubleBuffered = doubleBuffered != 0;
    }
    return glx;
}

void DestroyGLContext(GlxWindowContext* glx)
{
    if (glx == nullptr) {
        return;
    }
    glXMakeCurrent(glx->display, None, nullptr);
    if (glx->context != nullptr) {
        glXDestroyContext(glx->display, glx->context);
    }
    delete glx;
}

FrameSurface* GlxSurface(GlxWindowContext* glx)
{
    return glx != nullptr ? &glx->surface : nullptr;
}
