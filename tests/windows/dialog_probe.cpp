// Looks into the running configuration dialog and its credits box from
// outside, as a user's tools would, and reports what it found.
//
//   dialog_probe open-credits   posts the window menu's "Credits..." command
//                               to the configuration dialog
//   dialog_probe credits        the credits box shows the whole built-in
//                               credits text
//
// Exit code 0 when the window was found and held what was expected.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "resources/credits.h"
#include "resources/win32_resource_ids.h"
#include "shell/win32_credits_box.h"

namespace {

int Fail(const char* what)
{
    std::printf("FAIL %s\n", what);
    return 1;
}

constexpr char DialogClass[] = "#32770";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Fail("usage: dialog_probe open-credits|credits");
    const char* kind = argv[1];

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
