// The configuration dialog's procedure: shows the ten settings and saves them
// on OK. It takes the sliders' ranges and the text's limit from the settings
// table; the controls themselves keep values in range and the text in the
// code page, so the record is read from them as they are.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "resources/win32_resource_ids.h"
#include "settings/dialog_controls.h"  // the sliders' ranges and the text's limit
#include "settings/settings_store.h"
#include "util/utf8_text.h"
#include "shell/win32/win32_credits_box.h"
#include "shell/win32/win32_saver_library.h"

namespace {

LRESULT SendItem(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

std::wstring WideText(std::string_view utf8)
{
    const int length = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

void SetupTrackbar(HWND dialog, int id, SliderRange range, int position)
{
    SendItem(dialog, id, TBM_SETRANGE, TRUE, MAKELPARAM(range.Minimum, range.Maximum));
    if (range.TickFrequency > 0) {
        SendItem(dialog, id, TBM_SETTICFREQ, range.TickFrequency, 0);
    }
    // The trackbar itself brings a stored value outside its range to the
    // nearer end.
    SendItem(dialog, id, TBM_SETPOS, TRUE, position);
}

int TrackbarPosition(HWND dialog, int id)
{
    return static_cast<int>(SendItem(dialog, id, TBM_GETPOS, 0, 0));
}

void SetCheck(HWND dialog, int id, uint8_t flag)
{
    SendItem(dialog, id, BM_SETCHECK, flag != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

uint8_t CheckedFlag(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
}

void ShowSettings(HWND dialog)
{
    SaverSettings s = DefaultSettings();
    LoadSettings(s);

    SetupTrackbar(dialog, IDC_STAR_NUMBER, NumberRange, s.Number);
    SetupTrackbar(dialog, IDC_ROTATE_SPEED, RotateSpeedRange, s.RotateSpeed);
    SetupTrackbar(dialog, IDC_TRAVEL_SPEED, TravelSpeedRange, s.TravelSpeed);
    SetupTrackbar(dialog, IDC_CYCLE_LENGTH, CycleLengthRange, s.CycleLength);

    SendItem(dialog, IDC_TEXT, EM_LIMITTEXT, TextEditLimit, 0);
    // The box is a Unicode one (the dialog is made with the wide call): the
    // text goes in as UTF-16, whatever the system's code page.
    const std::string text = CleanUtf8Text(std::string_view(s.Text, strnlen(s.Text, TextFieldBytes)), TextCharacterLimit);
    SetDlgItemTextW(dialog, IDC_TEXT, WideText(text).c_str());

    SetCheck(dialog, IDC_BACKGROUND, s.Background);
    SetCheck(dialog, IDC_TEXT_ON, s.TextOn);
    SetCheck(dialog, IDC_ROTATE_X, s.RotateX);
    SetCheck(dialog, IDC_ROTATE_Y, s.RotateY);
    SetCheck(dialog, IDC_ROTATE_Z, s.RotateZ);
}

// False, with the reason, when the store refused the save.
bool ReadBackAndSave(HWND dialog, std::string* problem)
{
    // Every value the store holds, then the dialog's over them.
    SaverSettings s = DefaultSettings();
    LoadSettings(s);
    s.Number = TrackbarPosition(dialog, IDC_STAR_NUMBER);
    s.RotateSpeed = TrackbarPosition(dialog, IDC_ROTATE_SPEED);
    s.TravelSpeed = TrackbarPosition(dialog, IDC_TRAVEL_SPEED);
    s.CycleLength = TrackbarPosition(dialog, IDC_CYCLE_LENGTH);
    // A buffer of the box's limit and the zero.
    wchar_t typed[TextEditLimit + 1] = {};
    const int units = GetDlgItemTextW(dialog, IDC_TEXT, typed, TextEditLimit + 1);
    std::string utf8(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, typed, units, nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, typed, units, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    const std::string text = CleanUtf8Text(utf8, TextCharacterLimit);
    std::memset(s.Text, 0, TextFieldBytes);
    std::memcpy(s.Text, text.data(), text.size());
    s.Background = CheckedFlag(dialog, IDC_BACKGROUND);
    s.TextOn = CheckedFlag(dialog, IDC_TEXT_ON);
    s.RotateX = CheckedFlag(dialog, IDC_ROTATE_X);
    s.RotateY = CheckedFlag(dialog, IDC_ROTATE_Y);
    s.RotateZ = CheckedFlag(dialog, IDC_ROTATE_Z);
    return SaveSettings(s, problem);
}

// The user learns that nothing was saved, and why; the dialog stays open with
// what was set, to try again or cancel.
void ShowSaveProblem(HWND dialog, const std::string& problem)
{
    const std::wstring text = WideText(std::string(SaveProblemHeadline) + "\n\n" + problem +
                                       "\n\nThe settings are still as you set them here: press OK to try "
                                       "again, or CANCEL to leave the saved ones as they were.");
    MessageBoxW(dialog, text.c_str(), WideText(SaveProblemTitle).c_str(), MB_OK | MB_ICONERROR);
}

// In the middle of the owner, or of the work area of the monitor the cursor
// is on when there is none; kept within that monitor's work area.
void CentreDialog(HWND dialog)
{
    RECT box{};
    GetWindowRect(dialog, &box);
    const LONG width = box.right - box.left;
    const LONG height = box.bottom - box.top;
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT around{};
    HMONITOR monitor = nullptr;
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner) && GetWindowRect(owner, &around)) {
        monitor = MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST);
    } else {
        POINT cursor{};
        GetCursorPos(&cursor);
        monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return;
    const RECT& work = info.rcWork;
    if (owner == nullptr || IsRectEmpty(&around))
        around = work;
    LONG x = around.left + (around.right - around.left - width) / 2;
    LONG y = around.top + (around.bottom - around.top - height) / 2;
    x = std::max(work.left, std::min(x, work.right - width));
    y = std::max(work.top, std::min(y, work.bottom - height));
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // The trackbar class must exist before the dialog's controls are made, and
    // the first messages of a dialog with its own font arrive before that.
    InitCommonControls();

    switch (message) {
    case WM_INITDIALOG:
        ShowSettings(dialog);
        AddCreditsMenuItem(dialog);
        CentreDialog(dialog);
        // Focus goes to the first tab stop, the OK button.
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (std::string problem; !ReadBackAndSave(dialog, &problem)) {
                ShowSaveProblem(dialog, problem);
                return TRUE;
            }
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    // The pictures' credits, reachable without touching the template: F1
    // anywhere in the dialog, or the window menu's "Credits...".
    case WM_HELP:
        ShowCreditsBox(dialog);
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == CreditsMenuCommand) {
            ShowCreditsBox(dialog);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
