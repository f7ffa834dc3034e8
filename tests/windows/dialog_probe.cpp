// Looks into the running configuration dialog and its credits box from
// outside, as a user's tools would, and reports what it found.
//
//   dialog_probe open-credits   posts the window menu's "Credits..." command
//                               to the configuration dialog
//   dialog_probe credits        the credits box shows the whole built-in
//                               credits text
//   dialog_probe edit-limit     the edit box's limit (UTF-16 units) and the
//                               characters of its text: "<limit> <characters>"
//   dialog_probe append <n>     puts n U+1F600 at the end of the edit box's
//                               text, as a paste does
//   dialog_probe focus          the name of the control with the keyboard
//                               focus, as a screen reader names it: a
//                               button's own text, else the text of the
//                               label or frame just before it in window order
//   dialog_probe active         the dialog is enabled and its thread's active
//                               window, the focus on one of its controls
//   dialog_probe protect-key    the settings key readable, not writable
//   dialog_probe unprotect-key  and writable again
//   dialog_probe owner          shows a window of its own at 300,200, 500 by
//                               400, prints its handle in decimal and stays
//                               until it is closed or two minutes pass
//   dialog_probe close-owner    closes that window
//   dialog_probe centred        the dialog is centred on its owner (the
//                               window "Owner" when there is one), else on the
//                               work area of the monitor with the cursor
//
// Exit code 0 when the window was found and held what was expected.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>

#include "resources/credits.h"
#include "resources/win32_resource_ids.h"
#include "shell/win32/win32_credits_box.h"
#include "tests/windows/registry_protection.h"

namespace {

int Fail(const char* what)
{
    std::printf("FAIL %s\n", what);
    return 1;
}

constexpr char DialogClass[] = "#32770";

int ShowOwner()
{
    HWND owner = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 500, 400, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    if (owner == nullptr)
        return Fail("could not make the owner window");
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(owner)));
    std::fflush(stdout);
    SetTimer(owner, 1, 120000, nullptr);
    MSG message;
    while (IsWindow(owner) && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER)
            break;
        DispatchMessageA(&message);
    }
    return 0;
}

std::wstring TextOf(HWND window)
{
    // Messages, not GetWindowText: that gives only the caption of another
    // process's window, never a control's text.
    const int length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return CharLowerW(name);
}

// A control's name as a screen reader gives it: a button (push button or
// check box) by its own text; any other control (trackbar, edit box) by
// the static text or group box frame just before it in window order.
std::wstring NameOf(HWND control)
{
    const std::wstring own = ClassOf(control);
    if (own == L"button" && (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX)
        return TextOf(control);
    HWND before = GetWindow(control, GW_HWNDPREV);
    if (before == nullptr)
        return L"";
    const std::wstring label = ClassOf(before);
    if (label == L"static" ||
        (label == L"button" && (GetWindowLongW(before, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX))
        return TextOf(before);
    return L"";
}

int PrintUtf8(const std::wstring& text)
{
    std::string utf8(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
    return 0;
}

int Focus()
{
    HWND dialog = FindWindowA(DialogClass, "Orinthal");
    if (dialog == nullptr)
        return Fail("no configuration dialog");
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || info.hwndFocus == nullptr)
        return Fail("no focus");
    // The control itself: the focus may be inside one (an edit box's own child).
    HWND control = info.hwndFocus;
    while (control != nullptr && GetParent(control) != dialog)
        control = GetParent(control);
    if (control == nullptr)
        return Fail("the focus is outside the dialog");
    return PrintUtf8(NameOf(control));
}

int Centred()
{
    HWND dialog = FindWindowA(DialogClass, "Orinthal");
    if (dialog == nullptr)
        return Fail("no configuration dialog");
    RECT box{};
    GetWindowRect(dialog, &box);
    RECT around{};
    HWND owner = FindWindowA("STATIC", "Owner");
    const char* what = "owner";
    if (owner != nullptr) {
        GetWindowRect(owner, &around);
    } else {
        POINT cursor{};
        GetCursorPos(&cursor);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoA(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info);
        around = info.rcWork;
        what = "work area";
    }
    const long dx = (box.left + box.right) - (around.left + around.right);
    const long dy = (box.top + box.bottom) - (around.top + around.bottom);
    std::printf("dialog %ld,%ld-%ld,%ld; %s %ld,%ld-%ld,%ld\n", box.left, box.top, box.right, box.bottom, what,
                around.left, around.top, around.right, around.bottom);
    // Twice the offset of the centres: within a pixel either way.
    if (dx < -2 || dx > 2 || dy < -2 || dy > 2)
        return Fail("the dialog is not centred");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "append") == 0) {
        HWND dialog = FindWindowA(DialogClass, "Orinthal");
        HWND edit = dialog != nullptr ? GetDlgItem(dialog, IDC_TEXT) : nullptr;
        if (edit == nullptr)
            return Fail("no edit box");
        std::wstring pasted;
        for (int i = std::atoi(argv[2]); i > 0; --i)
            pasted += L"\xD83D\xDE00";
        SendMessageW(edit, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
        return 0;
    }
    if (argc != 2)
        return Fail("usage: dialog_probe open-credits|credits|edit-limit|append <n>|focus|active|protect-key|"
                    "unprotect-key|owner|close-owner|centred");
    const char* kind = argv[1];
    if (std::strcmp(kind, "protect-key") == 0)
        return ProtectSettingsKey() && SettingsKeyRefusesWrites() ? 0 : Fail("the key could not be protected");
    if (std::strcmp(kind, "unprotect-key") == 0)
        return UnprotectSettingsKey() ? 0 : Fail("the key could not be given back");
    if (std::strcmp(kind, "owner") == 0)
        return ShowOwner();
    if (std::strcmp(kind, "close-owner") == 0) {
        HWND owner = FindWindowA("STATIC", "Owner");
        return owner != nullptr && PostMessageA(owner, WM_CLOSE, 0, 0) ? 0 : Fail("no owner window to close");
    }
    if (std::strcmp(kind, "focus") == 0)
        return Focus();
    if (std::strcmp(kind, "active") == 0) {
        // Of its own thread: no box over it, active, the focus on one of
        // its controls. (The desktop's foreground window may stay empty
        // after a box closes when no window manager runs.)
        HWND dialog = FindWindowA(DialogClass, "Orinthal");
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return dialog != nullptr && IsWindowEnabled(dialog) &&
                       GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) &&
                       info.hwndActive == dialog && info.hwndFocus != nullptr && IsChild(dialog, info.hwndFocus)
                   ? 0
                   : 1;
    }
    if (std::strcmp(kind, "centred") == 0)
        return Centred();
    if (std::strcmp(kind, "edit-limit") == 0) {
        HWND dialog = FindWindowA(DialogClass, "Orinthal");
        HWND edit = dialog != nullptr ? GetDlgItem(dialog, IDC_TEXT) : nullptr;
        if (edit == nullptr)
            return Fail("no edit box");
        // Characters: a surrogate pair counts once.
        const std::wstring text = TextOf(edit);
        long characters = 0;
        for (size_t i = 0; i < text.size(); ++i, ++characters) {
            if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF)
                ++i;
        }
        std::printf("%ld %ld\n", static_cast<long>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)), characters);
        return 0;
    }

    if (std::strcmp(kind, "open-credits") == 0) {
        HWND dialog = FindWindowA(DialogClass, "Orinthal");
        if (dialog == nullptr)
            return Fail("no configuration dialog");
        // Posted: the box is modal, so a sent command would not return.
        if (!PostMessageA(dialog, WM_SYSCOMMAND, CreditsMenuCommand, 0))
            return Fail("could not post the command");
        std::printf("posted\n");
        return 0;
    }
    if (std::strcmp(kind, "credits") == 0) {
        HWND box = FindWindowA(DialogClass, "Orinthal credits");
        if (box == nullptr)
            return Fail("no credits box");
        HWND text = GetDlgItem(box, IDC_CREDITS_TEXT);
        if (text == nullptr)
            return Fail("no credits text control");
        const std::wstring shown = TextOf(text);
        const int length = static_cast<int>(shown.size());
        const std::wstring expected = EditControlText(CreditsText());
        if (shown != expected) {
            size_t at = 0;
            while (at < shown.size() && at < expected.size() && shown[at] == expected[at])
                ++at;
            std::printf("shown %zu characters, expected %zu; first difference at %zu: %d against %d\n",
                        shown.size(), expected.size(), at, at < shown.size() ? int(shown[at]) : -1,
                        at < expected.size() ? int(expected[at]) : -1);
            return Fail("the box does not show the built-in credits text");
        }
        for (const wchar_t* needle : {L"HG731GZ", L"CC BY 3.0", L"ESO/Digitized Sky Survey 2", L"CC BY 4.0",
                                      L"https://creativecommons.org/licenses/by/4.0/", L"MIT licence"}) {
            if (shown.find(needle) == std::wstring::npos)
                return Fail("a credit is missing");
        }
        if (GetWindowLongA(text, GWL_STYLE) & ES_READONLY) {
            std::printf("credits: %d characters, read-only\n", length);
            return 0;
        }
        return Fail("the credits text can be edited");
    }
    return Fail("unknown probe");
}
