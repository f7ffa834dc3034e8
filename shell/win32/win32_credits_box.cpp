#include "shell/win32/win32_credits_box.h"

#include <cwctype>

#include "resources/credits.h"
#include "resources/win32_resource_ids.h"

namespace {

// The box while it is open: F1 again, from the box or the dialog, brings
// this one forward instead of stacking another on it.
HWND OpenCreditsBox = nullptr;

INT_PTR CALLBACK CreditsBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OpenCreditsBox = box;
        SetDlgItemTextW(box, IDC_CREDITS_TEXT, EditControlText(CreditsText()).c_str());
        // Focus to OK, the first tab stop: Return and Escape both close.
        return TRUE;
    case WM_HELP:
        // Handled here, so it does not travel on to the owner.
        return TRUE;
    case WM_DESTROY:
        if (OpenCreditsBox == box)
            OpenCreditsBox = nullptr;
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(box, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

std::wstring EditControlText(const char* utf8)
{
    std::string crlf;
    for (const char* p = utf8; *p != '\0'; ++p) {
        if (*p == '\n' && (p == utf8 || p[-1] != '\r'))
            crlf += '\r';
        crlf += *p;
    }
    if (crlf.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), wide.data(), length);
    return wide;
}

std::wstring MenuMnemonics(HMENU menu)
{
    std::wstring letters;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        if (GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION) <= 0)
            continue;
        for (const wchar_t* p = text; p[0] != L'\0' && p[1] != L'\0'; ++p) {
            if (p[0] != L'&')
                continue;
            if (p[1] != L'&') {
                letters += static_cast<wchar_t>(std::towlower(p[1]));
                break;
            }
            ++p;  // "&&" is a plain ampersand
        }
    }
    return letters;
}

std::wstring CreditsMenuLabel(const std::wstring& taken)
{
    // The first letter of the word that no other item of the menu uses
    // (the system's own items are in the system's language: "Close" takes
    // C in English); with none left, no mnemonic rather than a shared one.
    const std::wstring word = L"Credits";
    for (size_t i = 0; i < word.size(); ++i) {
        if (taken.find(static_cast<wchar_t>(std::towlower(word[i]))) == std::wstring::npos)
            return word.substr(0, i) + L"&" + word.substr(i) + L"...\tF1";
    }
    return word + L"...\tF1";
}

void AddCreditsMenuItem(HWND dialog)
{
    HMENU menu = GetSystemMenu(dialog, FALSE);
    if (menu == nullptr)
        return;
    const std::wstring label = CreditsMenuLabel(MenuMnemonics(menu));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, CreditsMenuCommand, label.c_str());
}

void ShowCreditsBox(HWND owner)
{
    if (OpenCreditsBox != nullptr && IsWindow(OpenCreditsBox)) {
        SetActiveWindow(OpenCreditsBox);
        SetForegroundWindow(OpenCreditsBox);
        return;
    }
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CREDITS), owner, CreditsBoxProc, 0);
}
