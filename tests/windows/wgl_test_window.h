#pragma once
// A GoogleTest fixture with the saver's own GL context on a hidden window:
// CreateGLContext sets the pixel format and makes the context current, and
// the outline font is built in it, as on a saver window. Wine draws through the X server, so
// these tests need DISPLAY.
#include <windows.h>

#include <gtest/gtest.h>

#include "text3d/outline_font.h"
#include "settings/settings_store.h"
#include "shell/win32/win32_gl_context.h"

class WglTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const ATOM windowClass = [] {
            WNDCLASSA description = {};
            description.style = CS_OWNDC;
            description.lpfnWndProc = DefWindowProcA;
            description.hInstance = GetModuleHandleA(nullptr);
            description.lpszClassName = "OrinthalTestWindow";
            return RegisterClassA(&description);
        }();
        ASSERT_NE(windowClass, 0);
        window_ = CreateWindowA("OrinthalTestWindow", "GL test", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        // The text's depth buffer: these tests build the outline font.
        CreateGLContext(window_, dc_, rc_, 24);
        ASSERT_NE(rc_, nullptr) << "no GL context: is DISPLAY set?";
        ASSERT_EQ(wglGetCurrentContext(), rc_);
        BuildOutlineFont(font, reinterpret_cast<FrameSurface*>(dc_), DefaultSettings().Text, nullptr);
    }

    void TearDown() override
    {
        if (window_ != nullptr) {
            DeleteOutlineFont(font);
            DestroyGLContext(window_, dc_, rc_);
            DestroyWindow(window_);
        }
    }

    HDC DeviceContext() const { return dc_; }

    ::OutlineFont font;  // the window's font, with the default message

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC rc_ = nullptr;
};
