// The saver's side of the screen saver library: the saver window's procedure
// and the hook before the configuration dialog.
#include <windows.h>

#include <cstdint>
#include <ctime>
#include <memory>

#include "gl/frame_surface.h"
#include "render/closing_check.h"
#include "render/depth_buffer.h"
#include "render/saver.h"
#include "settings/settings_store.h"
#include "shell/driver/lifecycle_trace.h"
#include "shell/driver/saver_clock.h"
#include "shell/driver/saver_run.h"
#include "shell/driver/scene_life.h"
#include "shell/driver/startup_preparation.h"
#include "shell/win32/win32_gl_context.h"
#include "shell/win32/win32_monitors.h"
#include "shell/win32/win32_saver_library.h"

namespace {

constexpr UINT_PTR FrameTimer = 1;
constexpr int64_t FramePeriodNs = 50'000'000;

// The one saver window's size and GL context, from creation to destruction.
struct SaverWindowRecord {
    int ClientWidth;
    int ClientHeight;
    HDC DeviceContext;
    HGLRC RenderingContext;
    std::unique_ptr<StartupPreparation> Preparation;  // from WM_CREATE to WM_DESTROY
    std::unique_ptr<Saver> Scene;  // from WM_CREATE to WM_DESTROY
    std::unique_ptr<SaverRun> Run;  // its ticks, likewise
    HPOWERNOTIFY DisplayNotify;     // tells when the console's display goes off and on
    bool DisplayOff;                // nobody sees the frames: they are not drawn
};

SaverWindowRecord SaverWindow = {};

// GUID_CONSOLE_DISPLAY_STATE: the display of the console session (0 off,
// 1 on, 2 dimmed).
constexpr GUID ConsoleDisplayState = { 0x6fe69556, 0x704a, 0x47a0, { 0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47 } };

// Whether a power setting's change says the display is off.
bool DisplayTurnedOff(const POWERBROADCAST_SETTING& setting, bool before)
{
    if (!IsEqualGUID(setting.PowerSetting, ConsoleDisplayState) || setting.DataLength < sizeof(DWORD)) {
        return before;
    }
    DWORD state = 1;
    CopyMemory(&state, setting.Data, sizeof state);
    return state == 0;
}

FrameSurface* WindowSurface()
{
    return reinterpret_cast<FrameSurface*>(SaverWindow.DeviceContext);
}

// The frame timer, set to fire once at the next tick's deadline: the ticks
// fall on absolute deadlines, as the Linux hosts' do, rather than on a
// period counted from each WM_TIMER.
void ArmFrameTimer(HWND window, int64_t deadline)
{
    const int64_t wait = deadline - MonotonicNs();
    const int64_t milliseconds = wait > 0 ? (wait + 999'999) / 1'000'000 : 0;
    SetTimer(window, FrameTimer, static_cast<UINT>(milliseconds), nullptr);
}

}  // namespace

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The pictures are decoded on a second thread while the context is made.
        SaverWindow.Preparation = std::make_unique<StartupPreparation>();
        SaverWindow.Preparation->Start();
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
        SaverWindow.Run = std::make_unique<SaverRun>(scene, FramePeriodNs, SaverWindow.Preparation.get());
        scene.UseChangeClock(SaverWindow.Run->TickClock());
        CreateGLContext(window, SaverWindow.DeviceContext, SaverWindow.RenderingContext,
                        DepthBufferBits(settings));
        TraceStep("create-gl-context");
        SaverWindow.Run->Start(WindowSurface(), SaverWindow.ClientWidth, SaverWindow.ClientHeight);
        // Registering sends the display's state at once, then each change.
        SaverWindow.DisplayOff = false;
        SaverWindow.DisplayNotify =
            RegisterPowerSettingNotification(window, &ConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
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
        // The first frame as soon as the window is up, not one period later
        // (as of old with ORINTHAL_ALL_PICTURES_AT_START).
        if (AllPicturesAtStartRequested()) {
            ArmFrameTimer(window, SaverWindow.Run->Deadline());
        } else {
            PostMessage(window, WM_TIMER, FrameTimer, 0);
        }
        return 0;
    }
    case WM_TIMER: {
        // The saver runs only the one timer; a WM_TIMER before the deadline
        // (a timer that fired early) waits for it.
        if (!SaverWindow.Run) {
            return 0;
        }
        SaverRun& run = *SaverWindow.Run;
        if (!run.Due(MonotonicNs())) {
            ArmFrameTimer(window, run.Deadline());
            return 0;
        }
        // A slow frame is given up once the saver is closing (the module's one
        // saver window holds what that look reads).
        if (SaverWindow.DisplayOff) {
            // Nothing drawn for nobody; the scene keeps its time.
            SaverWindow.Scene->SkipFrame();
            run.Ticked(FrameOutcome::Unseen);
            ArmFrameTimer(window, run.Deadline());
            return 0;
        }
        const ClosingCheck closing{[](void*) { return SaverClosingPending(); }, nullptr};
        run.Ticked(SaverWindow.Scene->RenderFrame(WindowSurface(), closing));
        ArmFrameTimer(window, run.Deadline());
        return 0;
    }
    case WM_POWERBROADCAST:
        if (wParam == PBT_POWERSETTINGCHANGE && lParam != 0) {
            SaverWindow.DisplayOff =
                DisplayTurnedOff(*reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam), SaverWindow.DisplayOff);
            return TRUE;
        }
        return DefScreenSaverProc(window, message, wParam, lParam);
    case WM_DESTROY:
        KillTimer(window, FrameTimer);
        if (SaverWindow.DisplayNotify != nullptr) {
            UnregisterPowerSettingNotification(SaverWindow.DisplayNotify);
            SaverWindow.DisplayNotify = nullptr;
        }
        if (SaverWindow.Run) {
            SaverWindow.Run->Stop();
        }
        DestroyGLContext(window, SaverWindow.DeviceContext, SaverWindow.RenderingContext);
        SaverWindow.Run.reset();
        SaverWindow.Scene.reset();
        SaverWindow.Preparation.reset();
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
