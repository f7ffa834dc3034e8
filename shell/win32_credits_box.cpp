/*
 * Adds a Credits item to a dialog's system menu and shows the credits text in a modal dialog.
 * Before the text goes into the dialog's control, it is given CRLF line ends and converted from
 * UTF-8 to UTF-16.
 */
#include "shell/win32_credits_box.h"

#include "resources/credits.h"
#include "resources/win32_resource_ids.h"

namespace {

INT_PTR CALLBACK CreditsBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(box, IDC_CREDITS_TEXT, EditControlText(CreditsText()).c_str());
        // Focus to OK, the first tab stop: Return and Escape both close.
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The dialog's result is the id of the button that closed it, OK or Cancel.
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
    // A bare \n gets a \r put before it, and an existing \r\n is kept as it is, so "a\nb\r\nc"
    // becomes "a\r\nb\r\nc".
    for (const char* p = utf8; *p != '\0'; ++p) {
        if (*p == '\n' && (p == utf8 || p[-1] != '\r'))
            crlf += '\r';
        crlf += *p;
    }
    if (crlf.empty())
        return {};
    // The first call only measures the UTF-16 length; zero means the conversion failed, and the
    // result is then an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), wide.data(), length);
    return wide;
}

void AddCreditsMenuItem(HWND dialog)
{
    HMENU menu = GetSystemMenu(dialog, FALSE);
    if (menu == nullptr)
        return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, CreditsMenuCommand, "&Credits...\tF1");
}

void ShowCreditsBox(HWND owner)
{
    // The box is loaded from the module that created the owner window.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CREDITS), owner, CreditsBoxProc, 0);
}
