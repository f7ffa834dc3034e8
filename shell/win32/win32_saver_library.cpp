#include "shell/win32/win32_saver_library.h"

#include <windowsx.h>

#include <cstdint>
#include <initializer_list>

#include "resources/win32_resource_ids.h"
#include "shell/driver/lifecycle_trace.h"
#include "shell/win32/win32_command_line.h"

namespace {

constexpr char FullScreenTitle[] = "Screen Saver";
constexpr char PreviewTitle[] = "Preview";
// How often the preview looks whether its host window is still there.
constexpr UINT HostCheckMilliseconds = 250;

// The library's state for the one saver window of this process.
struct SaverLibraryRecord {
    bool Preview;
    HWND Parent;          // preview only
    HWND Window;          // the saver window, from creation to destruction
    bool Drawing;         // inside a frame (a WM_TIMER)
    POINT CursorAtStart;  // screen position the mouse rule measures from
    DWORD MovesSeenUntil; // the mouse's history is read from after this time
    ULONGLONG LastLook;   // when SaverClosingPending last read the queue
    HANDLE SavedImeContext;
    bool ImeDetached;
};

SaverLibraryRecord SaverLibrary = {};

using AssociateImeContext = HANDLE(WINAPI*)(HWND, HANDLE);

// The input-method context is detached only when the input-method library is
// already in the process; the module does not load it (nor import it).
AssociateImeContext ImeAssociateFunction()
{
    HMODULE imm = GetModuleHandleA("imm32.dll");
    if (imm == nullptr)
        return nullptr;
    FARPROC proc = GetProcAddress(imm, "ImmAssociateContext");
    return reinterpret_cast<AssociateImeContext>(reinterpret_cast<void*>(proc));
}

void DetachImeContext(HWND window)
{
    if (AssociateImeContext associate = ImeAssociateFunction()) {
        SaverLibrary.SavedImeContext = associate(window, nullptr);
        SaverLibrary.ImeDetached = true;
    }
}

void RestoreImeContext(HWND window)
{
    if (!SaverLibrary.ImeDetached)
        return;
    if (AssociateImeContext associate = ImeAssociateFunction())
        associate(window, SaverLibrary.SavedImeContext);
    SaverLibrary.ImeDetached = false;
}

void HideCursor()
{
    SetCursor(nullptr);
}

void RecordCursor()
{
    if (!GetCursorPos(&SaverLibrary.CursorAtStart))
        SaverLibrary.CursorAtStart = POINT{0, 0};
}

// Closes the saver from its loop; the reason goes to the lifecycle trace.
void PostClose(HWND window, const char* reason)
{
    TraceStep("close %s", reason);
    PostMessageA(window, WM_CLOSE, 0, 0);
}

// Whether the mouse went more than the rule's distance from where it started
// since the history was last read: every position the system kept, not only
// where it stands now, so a nudge that comes back before the queue is read
// (the moves merge into one WM_MOUSEMOVE at the end) still counts.
bool MouseLeftItsPlace()
{
    const POINT& start = SaverLibrary.CursorAtStart;
    POINT now = {};
    if (!GetCursorPos(&now))
        return false;
    MOUSEMOVEPOINT newest = {};
    newest.x = now.x & 0xFFFF;
    newest.y = now.y & 0xFFFF;
    MOUSEMOVEPOINT history[64] = {};
    const int count = GetMouseMovePointsEx(sizeof newest, &newest, history, 64, GMMP_USE_DISPLAY_POINTS);
    // Only moves the system recorded count: where the cursor stands now may
    // be a position the system learns of only after the window was made
    // (Wine's first word from the X server), which no one moved it to.
    bool left = false;
    DWORD latest = SaverLibrary.MovesSeenUntil;
    for (int i = 0; i < count; ++i) {
        // Newest first; times are milliseconds that wrap, so compare by difference.
        if (static_cast<LONG>(history[i].time - SaverLibrary.MovesSeenUntil) <= 0)
            break;
        if (static_cast<LONG>(history[i].time - latest) > 0)
            latest = history[i].time;
        // Display points come as 16-bit values; a screen left of or above the
        // primary one gives negative ones.
        const int x = static_cast<short>(history[i].x);
        const int y = static_cast<short>(history[i].y);
        left = left || IsClosingMouseMove(start.x, start.y, x, y);
    }
    SaverLibrary.MovesSeenUntil = latest;
    return left;
}

bool PeekPending(UINT message)
{
    MSG pending;
    return PeekMessageA(&pending, nullptr, message, message, PM_NOREMOVE | PM_NOYIELD) != FALSE;
}

// The library's window procedure: what it does before (or instead of)
// passing a message on to the saver's ScreenSaverProc.
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SaverLibrary.Window = window;
        SaverLibrary.MovesSeenUntil = GetTickCount();
        DetachImeContext(window);
        RecordCursor();
        if (!SaverLibrary.Preview)
            HideCursor();
        break;
    case WM_DESTROY:
        RestoreImeContext(window);
        PostQuitMessage(0);
        SaverLibrary.Window = nullptr;
        break;
    case WM_CLOSE:
        // Sent from elsewhere while a frame looks at the queue: closed from
        // the loop instead, once the frame is given up, never under it.
        if (SaverLibrary.Drawing) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_SETTEXT:
        return 0;
    case WM_PAINT:
        if (!SaverLibrary.Preview)
            HideCursor();
        break;
    case WM_TIMER: {
        // Lets other programs run between frames.
        Sleep(0);
        SaverLibrary.Drawing = true;
        const LRESULT result = ScreenSaverProc(window, message, wParam, lParam);
        SaverLibrary.Drawing = false;
        return result;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        if (SaverLibrary.Preview) {
            PostMessageA(SaverLibrary.Parent, message, wParam, lParam);
            return 1;
        }
        break;
    case WM_SYSCOMMAND:
        if (!SaverLibrary.Preview) {
            // The low four bits of the command are the system's own.
            switch (wParam & 0xFFF0) {
            case SC_NEXTWINDOW:
            case SC_PREVWINDOW:
            case SC_SCREENSAVE:
                return 0;
            default:
                break;
            }
        }
        break;
    default:
        break;
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

bool RegisterSaverClass(HINSTANCE instance)
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SAVER_ICON));
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = SaverWindowClass;
    return RegisterClassA(&windowClass) != 0;
}

// Runs the saver window's message loop; the quit message's code is the result.
int RunMessageLoop()
{
    MSG message = {};
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            return -1;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// A decimal handle from the command line, or nullptr when it cannot name a
// window: window handles fit in 32 bits, and a wider number must not be
// truncated into someone else's window.
HWND WindowFromDecimal(uint64_t value)
{
    if (value == 0 || value > 0xFFFFFFFFull)
        return nullptr;
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    return IsWindow(window) ? window : nullptr;
}

// A window a preview may live in: a window of a program (the control
// panel's preview control, a test host), never the desktop itself or the
// shell's desktop window, where a "preview" would cover the whole screen
// with nothing that could ever close it.
bool IsPreviewHost(HWND window)
{
    return window != nullptr && window != GetDesktopWindow() && window != GetShellWindow() &&
           GetWindowThreadProcessId(window, nullptr) != 0;
}

// A thread timer, not one of the preview window's: when the host's process
// dies the system may take the preview window with it without a
// WM_DESTROY, and a window's timer would go with it. Once the host or the
// preview is gone the preview ends, so the process never outlives it.
void CALLBACK CheckPreviewHost(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND window = SaverLibrary.Window;
    const bool hosted = IsWindow(SaverLibrary.Parent) && window != nullptr && IsWindow(window) &&
                        GetAncestor(window, GA_PARENT) == SaverLibrary.Parent;
    if (hosted)
        return;
    KillTimer(nullptr, timer);
    TraceStep("close host-gone");
    if (window != nullptr && IsWindow(window))
        DestroyWindow(window);  // its WM_DESTROY ends the loop
    else
        PostQuitMessage(0);
}

int RunFullScreen(HINSTANCE instance)
{
    // One full-screen saver at a time: a second start brings the first forward.
    if (HWND running = FindWindowA(SaverWindowClass, FullScreenTitle)) {
        SetForegroundWindow(running);
        return 0;
    }
    SaverLibrary.Preview = false;
    SaverLibrary.Parent = nullptr;
    RegisterSaverClass(instance);

    RECT screen = {};
    HDC screenDc = GetDC(nullptr);
    GetClipBox(screenDc, &screen);
    ReleaseDC(nullptr, screenDc);

    HWND window = CreateWindowExA(WS_EX_TOPMOST, SaverWindowClass, FullScreenTitle,
                                  WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  screen.left, screen.top, screen.right - screen.left,
                                  screen.bottom - screen.top, nullptr, nullptr, instance, nullptr);
    // Without a window no quit message would ever come: end at once.
    if (window == nullptr)
        return -1;
    SetForegroundWindow(window);
    return RunMessageLoop();
}

int RunPreview(HINSTANCE instance, uint64_t parentValue)
{
    HWND parent = WindowFromDecimal(parentValue);
    if (parent == nullptr || !IsPreviewHost(parent))
        return -1;
    SaverLibrary.Preview = true;
    SaverLibrary.Parent = parent;
    RegisterSaverClass(instance);

    RECT client = {};
    GetClientRect(parent, &client);
    HWND window = CreateWindowExA(0, SaverWindowClass, PreviewTitle,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                                  client.bottom, parent, nullptr, instance, nullptr);
    if (window == nullptr)
        return -1;
    const UINT_PTR hostCheck = SetTimer(nullptr, 0, HostCheckMilliseconds, CheckPreviewHost);
    const int result = RunMessageLoop();
    if (hostCheck != 0)
        KillTimer(nullptr, hostCheck);  // harmless when the check ended it
    return result;
}

int RunConfiguration(HINSTANCE instance, HWND owner)
{
    if (!RegisterDialogClasses(instance))
        return 0;
    return static_cast<int>(DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CONFIGURE), owner,
                                            ScreenSaverConfigureDialog, 0));
}

}  // namespace

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing the user does closes the preview: it belongs to its parent.
    if (SaverLibrary.Preview)
        return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        PostClose(window, "key");
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        PostClose(window, "button");
        break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        PostClose(window, "wheel");
        break;
    case WM_POWERBROADCAST:
        PostClose(window, "power");
        break;
    case WM_MOUSEMOVE: {
        POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &at);
        const POINT& start = SaverLibrary.CursorAtStart;
        if (IsClosingMouseMove(start.x, start.y, at.x, at.y) || MouseLeftItsPlace()) {
            PostClose(window, "motion");
            SaverLibrary.CursorAtStart = at;
        }
        break;
    }
    case WM_ACTIVATEAPP:
        if (wParam == FALSE)
            PostClose(window, "deactivated");
        break;
    case WM_POWER:
        if (wParam == PWR_CRITICALRESUME)
            PostClose(window, "power");
        break;
    case WM_SETCURSOR:
        HideCursor();
        return TRUE;
    case WM_SHOWWINDOW:
        if (wParam != FALSE)
            HideCursor();
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool SaverClosingPending()
{
    if (SaverLibrary.Preview || SaverLibrary.Window == nullptr)
        return false;
    // The queue is read at most every 10 ms: a look costs a call into the
    // system, and a frame may ask hundreds of times.
    const ULONGLONG now = GetTickCount64();
    if (now - SaverLibrary.LastLook < 10)
        return false;
    SaverLibrary.LastLook = now;
    if (PeekPending(WM_CLOSE) || PeekPending(WM_QUIT))
        return true;
    for (UINT input : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN,
                       WM_MOUSEWHEEL, WM_MOUSEHWHEEL}) {
        if (PeekPending(input))
            return true;  // DefScreenSaverProc closes on it once the loop reads it
    }
    if (MouseLeftItsPlace()) {
        PostClose(SaverLibrary.Window, "motion");
        return true;
    }
    return false;
}

int RunScreenSaver(HINSTANCE instance, const char* commandLine)
{
    const SaverCommand command = ParseSaverCommandLine(commandLine);
    switch (command.mode) {
    case SaverMode::ConfigureNoOwner:
        return RunConfiguration(instance, nullptr);
    case SaverMode::Configure: {
        HWND owner = WindowFromDecimal(command.window);
        return RunConfiguration(instance, owner != nullptr ? owner : GetForegroundWindow());
    }
    case SaverMode::FullScreen:
        return RunFullScreen(instance);
    case SaverMode::Preview:
        return RunPreview(instance, command.window);
    case SaverMode::ChangePassword:
        // Password changes belong to Windows 95/98; NT systems manage the
        // password themselves.
        return -1;
    case SaverMode::Invalid:
        break;
    }
    return -1;
}
