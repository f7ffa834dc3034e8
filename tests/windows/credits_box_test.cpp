// The pictures' credits inside the module: the text as the box shows it, the
// way to it from the configuration dialog, and the dialog's notice that
// points there.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/credits.h"
#include "resources/win32_resource_ids.h"
#include "shell/win32/win32_credits_box.h"
#include "shell/win32/win32_saver_library.h"

namespace {

TEST(CreditsBox, EditControlTextHasCrLfAndUtf16)
{
    const struct {
        const char* utf8;
        const wchar_t* shown;
    } cases[] = {
        {"", L""},
        {"one\ntwo\n", L"one\r\ntwo\r\n"},
        {"\n\nx", L"\r\n\r\nx"},
        {"kept\r\nas is", L"kept\r\nas is"},
        {"caf\xc3\xa9 \xe2\x80\x94 ok", L"caf\u00e9 \u2014 ok"},
        {"bad \xff byte", L"bad \ufffd byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(EditControlText(c.utf8), std::wstring(c.shown));
    }
}

TEST(CreditsBox, BuiltInTextNamesEveryCreditAndItsLicence)
{
    const std::wstring text = EditControlText(CreditsText());
    for (const wchar_t* needle :
         {L"LEE ang HG731GZ, CC BY 3.0", L"M33, Triangulum Galaxy\r\n    by HG731GZ, CC BY 3.0", L"M45, Pleiades",
          L"ESO/Digitized Sky Survey 2, CC BY 4.0", L"https://creativecommons.org/licenses/by/3.0/",
          L"https://creativecommons.org/licenses/by/4.0/", L"MIT licence"}) {
        EXPECT_NE(text.find(needle), std::wstring::npos) << std::string(needle, needle + wcslen(needle));
    }
    EXPECT_EQ(text.find(L"\n\n"), std::wstring::npos) << "a bare LF";
}

INT_PTR CALLBACK IdleDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Static text 22 of template 2003 says where the credits are, and says it in
// full within its 125 x 8 dialog units in the dialog's own font.
TEST(CreditsBox, NoticeFitsItsStaticText)
{
    InitCommonControls();
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE), nullptr,
                                     IdleDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND notice = GetWindow(dialog, GW_CHILD);
    for (int i = 1; i < 22 && notice != nullptr; ++i)
        notice = GetWindow(notice, GW_HWNDNEXT);
    ASSERT_NE(notice, nullptr);
    char text[128] = {};
    GetWindowTextA(notice, text, sizeof text);
    EXPECT_NE(std::string(text).find("credits"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("F1"), std::string::npos) << text;

    RECT client = {};
    GetClientRect(notice, &client);
    RECT units = {0, 0, 125, 8};
    MapDialogRect(dialog, &units);
    EXPECT_NEAR(client.right, units.right, 1);  // left and right edges round apart

    HDC dc = GetDC(notice);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(notice, WM_GETFONT, 0, 0)));
    RECT needed = {0, 0, 0, 0};
    DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(notice, dc);
    EXPECT_LE(needed.right, client.right) << "\"" << text << "\" needs " << needed.right << " pixels";
    EXPECT_LE(needed.bottom, client.bottom);
    DestroyWindow(dialog);
}

// The dialog's window menu offers the box under a mnemonic of its own: with
// "Close" it shared C, so Alt+Space then C closed the dialog and threw its
// changes away. The template itself is untouched
// (ModuleResources.ConfigurationDialogTemplate reads it control by control).
TEST(CreditsBox, ConfigurationDialogOffersCreditsInItsWindowMenu)
{
    // Loads the settings (the defaults when none are stored) and writes none.
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE), nullptr,
                                     ScreenSaverConfigureDialog, 0);
    ASSERT_NE(dialog, nullptr);
    HMENU menu = GetSystemMenu(dialog, FALSE);
    ASSERT_NE(menu, nullptr);
    wchar_t item[64] = {};
    EXPECT_GT(GetMenuStringW(menu, CreditsMenuCommand, item, 64, MF_BYCOMMAND), 0);
    std::wstring shown(item);
    const size_t amp = shown.find(L'&');
    ASSERT_NE(amp, std::wstring::npos) << "no mnemonic";
    EXPECT_EQ(shown.substr(0, amp) + shown.substr(amp + 1), L"Credits...\tF1");

    const std::wstring letters = MenuMnemonics(menu);
    ASSERT_GE(letters.size(), 2u) << "the system's own items carry mnemonics";
    for (wchar_t letter : letters)
        EXPECT_EQ(std::count(letters.begin(), letters.end(), letter), 1)
            << "mnemonic " << static_cast<char>(letter) << " is used twice";
    DestroyWindow(dialog);
}

TEST(CreditsBox, MenuLabelTakesTheFirstFreeLetter)
{
    const struct {
        const wchar_t* taken;
        const wchar_t* label;
    } cases[] = {
        {L"", L"&Credits...\tF1"},
        {L"mc", L"C&redits...\tF1"},                  // English: Move, Close
        {L"rmsnxc", L"Cr&edits...\tF1"},              // every item of a window's menu
        {L"rdtuaf", L"&Credits...\tF1"},              // French: Restaurer ... Fermer
        {L"credits", L"Credits...\tF1"},              // none left: no mnemonic, never a shared one
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreditsMenuLabel(c.taken), std::wstring(c.label));
}

// F1 in the open box (it travels on to the owner) or in the dialog brings
// the open box forward instead of stacking another, each with its own OK.
struct BoxProbe {
    HWND dialog = nullptr;
    int step = 0;
    size_t most = 0;
};
BoxProbe Probe;

BOOL CALLBACK CollectCreditsBox(HWND window, LPARAM list)
{
    if (GetDlgItem(window, IDC_CREDITS_TEXT) != nullptr && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> OpenCreditsBoxes()
{
    std::vector<HWND> boxes;
    EnumThreadWindows(GetCurrentThreadId(), CollectCreditsBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

void CALLBACK ProbeTick(HWND, UINT, UINT_PTR, DWORD)
{
    const std::vector<HWND> boxes = OpenCreditsBoxes();
    Probe.most = std::max(Probe.most, boxes.size());
    if (Probe.step == 0 && boxes.size() == 1) {
        Probe.step = 1;
        HELPINFO help = {sizeof help, HELPINFO_WINDOW, 0, nullptr, 0, {0, 0}};
        // Old builds open another modal box inside each of these calls; the
        // ticks inside it close what they find.
        SendMessageW(boxes[0], WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        SendMessageW(Probe.dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        return;
    }
    if (Probe.step >= 1) {
        ++Probe.step;
        for (HWND box : boxes)
            PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

TEST(CreditsBox, OneBoxAtATime)
{
    Probe = {};
    Probe.dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE), nullptr,
                                      ScreenSaverConfigureDialog, 0);
    ASSERT_NE(Probe.dialog, nullptr);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, ProbeTick);
    ShowCreditsBox(Probe.dialog);  // returns once every box is closed
    KillTimer(nullptr, timer);
    EXPECT_GE(Probe.step, 2) << "the probe never reached the box";
    EXPECT_EQ(Probe.most, 1u) << "credits boxes open at once";
    EXPECT_TRUE(OpenCreditsBoxes().empty());
    DestroyWindow(Probe.dialog);
}

TEST(CreditsBox, BoxTemplateHasTheTextControl)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(IDD_CREDITS), MAKEINTRESOURCEA(5)), nullptr);  // RT_DIALOG
    HWND box = CreateDialogParamA(module, MAKEINTRESOURCEA(IDD_CREDITS), nullptr, IdleDialogProc, 0);
    ASSERT_NE(box, nullptr);
    HWND text = GetDlgItem(box, IDC_CREDITS_TEXT);
    ASSERT_NE(text, nullptr);
    const LONG style = GetWindowLongA(text, GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & WS_VSCROLL);
    DestroyWindow(box);
}

}  // namespace
