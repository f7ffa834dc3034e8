// The saver's side of the screen saver library: the saver window's procedure
// and the hook before the configuration dialog.
#include <windows.h>

#include <ctime>
#include <memory>

#include "gl/frame_surface.h"
#include "render/closing_check.h"
#include "render/depth_buffer.h"
#include "render/saver.h"
#include "settings/settings_store.h"
#include "shell/lifecycle_trace.h"
#include "shell/scene_life.h"
#include "shell/startup_preparation.h"
#include "shell/win32_gl_context.h"
#include "shell/win32_monitors.h"
#include "shell/win32_saver_library.h"

namespace {

constexpr UINT_PTR FrameTimer = 1;
constexpr UINT FrameMilliseconds = 50;

// The one saver window's size and GL context, from creation to destruction.
struct SaverWindowRecord {
    int ClientWidth;
    int ClientHeight;
    HDC DeviceContext;
    HGLRC RenderingContext;
    std::unique_ptr<Saver> Scene;  // from WM_CREATE to WM_DESTROY
};

SaverWindowRecord SaverWindow = {};

FrameSurface* WindowSurface()
{
    return reinterpret_cast<FrameSurface*>(SaverWindow.DeviceContext);
}

}  // namespace

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The pictures are decoded on a second thread while the context is made.
        StartSetUpPreparation();
        OpenLifecycleTrace();
        RECT client = {};
        GetClientRect(window, &client);
        SaverWindow.ClientWidth = client.right;
        SaverWindow.ClientHeight = client.bottom;
        TraceStep("create %dx%d", SaverWindow.ClientWidth, SaverWindow.ClientHeight);
        SaverSettings settings = DefaultSettings();
        LoadSettings(settings);
        // The sky's seed: the time in whole seconds.
        SaverWindow.Scene = std::make_unique<Saver>(settings, static_cast<uint32_t>(std::time(nullptr)),
                                                    ChosenPictureLoading());
        Saver& scene = *SaverWindow.Scene;
        CreateGLContext(window, SaverWindow.DeviceContext, SaverWindow.RenderingContext,
                        DepthBufferBits(settings));
        TraceStep("create-gl-context");
        StartScene(scene, WindowSurface(), SaverWindow.ClientWidth, SaverWindow.ClientHeight);
        // Full screen, the window spans the virtual screen: a scene on each
        // monitor, whole and at its own shape, rather than one cut by the
        // bezels. The preview is one scene in its pane.
        if ((GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) == 0) {
            const std::vector<MonitorArea> areas = MonitorAreasInWindow(DisplayMonitors(), ClientOnScreen(window));
            scene.SetMonitorAreas(SaverWindow.ClientWidth, SaverWindow.ClientHeight, areas);
            if (scene.SceneCount() > 1) {
                TraceStep("monitors %d", scene.SceneCount());
            }
        }
        SetTimer(window, FrameTimer, FrameMilliseconds, nullptr);
        // The first frame as soon as the window is up, not one period later
        // (as of old with ORINTHAL_ALL_PICTURES_AT_START).
        if (!AllPicturesAtStartRequested()) {
            PostMessage(window, WM_TIMER, FrameTimer, 0);
        }
        return 0;
    }
    case WM_TIMER: {
        // Any timer draws: the saver runs only the one.
        if (!SaverWindow.Scene) {
            return 0;
        }
        // A slow frame is given up once the saver is closing (the module's one
        // saver window holds what that look reads).
        const ClosingCheck closing{[](void*) { return SaverClosingPending(); }, nullptr};
        const FrameOutcome outcome = SaverWindow.Scene->RenderFrame(WindowSurface(), closing);
        static long ticks = 0;
        TraceStep("tick %ld%s", ++ticks, outcome == FrameOutcome::GivenUp ? " given-up" : "");
        BetweenFrames(*SaverWindow.Scene);
        return 0;
    }
    case WM_DESTROY:
        KillTimer(window, FrameTimer);
        if (SaverWindow.Scene) {
            StopScene(*SaverWindow.Scene);
        }
        DestroyGLContext(window, SaverWindow.DeviceContext, SaverWindow.RenderingContext);
        SaverWindow.Scene.reset();
        return 0;
    default:
        return DefScreenSaverProc(window, message, wParam, lParam);
    }
}

BOOL WINAPI RegisterDialogClasses(HANDLE)
{
    // The dialog uses only system classes; the trackbar class is registered
    // by the dialog procedure itself.
    return TRUE;
}
