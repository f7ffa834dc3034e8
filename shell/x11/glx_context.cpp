#include "shell/x11/glx_context.h"

#include <cstring>

#include <GL/glx.h>
#include <GL/glxext.h>

#include "gl/gl_api.h"
#include "gl/linux_surface.h"

struct GlxWindowContext {
    FrameSurface surface;  // first: GlxSurface hands out its address
    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    bool doubleBuffered = false;
    bool bufferAge = false;  // GLX_EXT_buffer_age: a swapped back buffer says how old it is
    // GLX_MESA_copy_sub_buffer: the changed parts copied to the front, the
    // back buffer kept as it is.
    PFNGLXCOPYSUBBUFFERMESAPROC copySubBuffer = nullptr;
    bool backKept = false;   // the last present copied: the back holds the frame shown
    bool frontLost = true;   // the window showed something else: the next present is whole
    // The window's size at the last present, and how many presents are
    // still to be swaps after it changed: a back buffer only takes a new
    // size at a swap, so the frame drawn in the old one and the one after
    // are presented whole.
    unsigned int shownWidth = 0, shownHeight = 0;
    int wholePresents = 0;
};

namespace {

// The window's size now; notes a change since the last present.
void NoteWindowSize(GlxWindowContext* glx, unsigned int* width, unsigned int* height)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int border = 0, depth = 0;
    if (XGetGeometry(glx->display, glx->window, &root, &x, &y, width, height, &border, &depth) == 0) {
        *width = *height = 0;
    }
    if (*width != glx->shownWidth || *height != glx->shownHeight) {
        glx->shownWidth = *width;
        glx->shownHeight = *height;
        glx->wholePresents = 2;
    }
}

void PresentWindow(FrameSurface* self)
{
    auto* glx = reinterpret_cast<GlxWindowContext*>(self);
    if (glx->context == nullptr) {
        return;
    }
    if (glx->copySubBuffer != nullptr) {
        unsigned int width = 0, height = 0;
        NoteWindowSize(glx, &width, &height);
        if (glx->wholePresents > 0) {
            --glx->wholePresents;
        }
    }
    glx->backKept = false;
    glx->frontLost = false;
    if (glx->doubleBuffered) {
        glXSwapBuffers(glx->display, glx->window);
    } else {
        // A foreign window's visual may be single-buffered: the frame is
        // already in the front buffer and only has to reach the server.
        glFlush();
    }
}

// A single-buffered window's front is what it shows, and others may draw
// over it: its frames are drawn whole.
BackBufferState QueryWindow(FrameSurface* self)
{
    auto* glx = reinterpret_cast<GlxWindowContext*>(self);
    if (glx->context == nullptr || !glx->doubleBuffered) {
        return { 0, false };
    }
    unsigned int age = 0;
    if (glx->backKept) {
        age = 1;
    } else if (glx->bufferAge) {
        glXQueryDrawable(glx->display, glx->window, GLX_BACK_BUFFER_AGE_EXT, &age);
    }
    return { static_cast<int>(age < 64 ? age : 0), glx->copySubBuffer != nullptr && !glx->frontLost };
}

// Where the changed parts are at most half the window, copying them to the
// front costs less than swapping the whole of it (with a software renderer
// a swap is a copy of every pixel to the server); otherwise a swap.
void PresentWindowDamage(FrameSurface* self, const DamageRect* rects, int count)
{
    auto* glx = reinterpret_cast<GlxWindowContext*>(self);
    long long changed = 0;
    for (int i = 0; i < count; ++i) {
        changed += static_cast<long long>(rects[i].X1 - rects[i].X0) * (rects[i].Y1 - rects[i].Y0);
    }
    unsigned int width = 0, height = 0;
    if (glx->context != nullptr && glx->copySubBuffer != nullptr) {
        NoteWindowSize(glx, &width, &height);
    }
    if (glx->context == nullptr || glx->frontLost || glx->copySubBuffer == nullptr || glx->wholePresents > 0 ||
        2 * changed > static_cast<long long>(width) * height) {
        PresentWindow(self);
        return;
    }
    // GLX counts the rectangle from the window's lower left, as we do.
    for (int i = 0; i < count; ++i) {
        glx->copySubBuffer(glx->display, glx->window, rects[i].X0, rects[i].Y0, rects[i].X1 - rects[i].X0,
                           rects[i].Y1 - rects[i].Y0);
    }
    glx->backKept = true;
}

bool HasGlxExtension(Display* display, int screen, const char* name)
{
    const char* list = glXQueryExtensionsString(display, screen);
    const size_t length = std::strlen(name);
    for (const char* at = list; at != nullptr && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

}  // namespace

void GlxWindowExposed(GlxWindowContext* context)
{
    if (context != nullptr) {
        context->frontLost = true;
    }
}

XVisualInfo* ChooseSaverVisual(Display* display, int screen, int depthBits)
{
    // glXChooseVisual prefers the largest depth buffer of at least the size
    // asked for; a server with none of that size may still have a smaller.
    for (int bits : {24, 16, 0}) {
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
    if (visual != nullptr && glXGetConfig(display, visual, GLX_USE_GL, &usesGl) == 0 && usesGl &&
        glXGetConfig(display, visual, GLX_RGBA, &rgba) == 0 && rgba) {
        glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubleBuffered);
        glx->context = glXCreateContext(display, visual, nullptr, True);
    }
    if (glx->context != nullptr && !glXMakeCurrent(display, window, glx->context)) {
        glXDestroyContext(display, glx->context);
        glx->context = nullptr;
    }
    if (glx->context == nullptr) {
        if (warning != nullptr) {
            *warning = "no OpenGL context for this window's visual; nothing will be drawn";
        }
    } else {
        glx->doubleBuffered = doubleBuffered != 0;
        const int screen = visual->screen;
        glx->bufferAge = HasGlxExtension(display, screen, "GLX_EXT_buffer_age");
        if (HasGlxExtension(display, screen, "GLX_MESA_copy_sub_buffer")) {
            glx->copySubBuffer = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(
                glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
        }
        glx->surface.QueryBack = QueryWindow;
        glx->surface.PresentDamage = PresentWindowDamage;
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
