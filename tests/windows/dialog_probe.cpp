// Looks into the running configuration dialog and its credits box from
// outside, as a user's tools would, and reports what it found.
//
//   dialog_probe open-credits   posts the window menu's "Credits..." command
//                               to the configuration dialog
//   dialog_probe credits        the credits box shows the whole built-in
//                               credits text
//   dialog_probe edit-limit     the edit box's limit and the length of its
//                               text: "<limit> <length>"
//   dialog_probe protect-key    the settings key readable, not writable
//   dialog_probe unprotect-key  and writable again
//   dialog_probe owner          shows a window of its own at 300,200, 500 by
//                               400, prints its handle in decimal and stays
//                               until it is closed or two minutes pass
//   dialog_probe centred        the dialog is centred on its owner (the
//                               window "Owner" when there is one), else on the
//                               work area of the monitor with the cursor
//
// Exit code 0 when the window was found and held what was expected.
#include <windows.h>

#include <cstdio>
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
    if (argc != 2)
        return Fail("usage: dialog_probe open-credits|credits|edit-limit|protect-key|unprotect-key|owner|centred");
    const char* kind = argv[1];
    if (std::strcmp(kind, "protect-key") == 0)
        return ProtectSettingsKey() && SettingsKeyRefusesWrites() ? 0 : Fail("the key could not be protected");
    if (std::strcmp(kind, "unprotect-key") == 0)
        return UnprotectSettingsKey() ? 0 : Fail("the key could not be given back");
    if (std::strcmp(kind, "owner") == 0)
        return ShowOwner();
    if (std::strcmp(kind, "centred") == 0)
        return Centred();
    if (std::strcmp(kind, "edit-limit") == 0) {
        HWND dialog = FindWindowA(DialogClass, "Orinthal");
        HWND edit = dialog != nullptr ? GetDlgItem(dialog, IDC_TEXT) : nullptr;
        if (edit == nullptr)
            return Fail("no edit box");
        std::printf("%ld %ld\n", static_cast<long>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)),
                    static_cast<long>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)));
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
        // Messages, not GetWindowText: that gives only the caption of another
        // process's window, never an edit control's text.
        const int length = static_cast<int>(SendMessageW(text, WM_GETTEXTLENGTH, 0, 0));
        std::wstring shown(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(text, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(shown.data()));
        shown.resize(static_cast<size_t>(length));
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
