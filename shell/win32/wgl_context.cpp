// The saver window's GL context on WGL, and presenting a frame.
#include <windows.h>

#include "gl/frame_surface.h"
#include "shell/win32/win32_gl_context.h"

void CreateGLContext(HWND window, HDC& deviceContext, HGLRC& renderingContext, int depthBits)
{
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    // The flying text is drawn with depth testing; without it the smallest
    // buffer will do (render/depth_buffer.h).
    request.cDepthBits = static_cast<BYTE>(depthBits);
    request.iLayerType = PFD_MAIN_PLANE;

    deviceContext = GetDC(window);
    const int format = ChoosePixelFormat(deviceContext, &request);
    SetPixelFormat(deviceContext, format, &request);
    renderingContext = wglCreateContext(deviceContext);
    wglMakeCurrent(deviceContext, renderingContext);
}

void DestroyGLContext(HWND window, HDC deviceContext, HGLRC renderingContext)
{
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(renderingContext);
    ReleaseDC(window, deviceContext);
}

// On Windows a frame surface is the window's device context.
void PresentFrame(FrameSurface* surface)
{
    SwapBuffers(reinterpret_cast<HDC>(surface));
}
