#pragma once
// The saver window's OpenGL context on WGL.
#include <windows.h>

// Sets a double-buffered RGBA pixel format (24 colour bits, depthBits of
// depth: DepthBufferBits of render/depth_buffer.h) on the window's device
// context, creates the context and makes it current. Nothing is checked:
// without a context the saver simply draws nothing.
void CreateGLContext(HWND window, HDC& deviceContext, HGLRC& renderingContext, int depthBits);
// Unbinds and deletes the context and releases the device context.
void DestroyGLContext(HWND window, HDC deviceContext, HGLRC renderingContext);
