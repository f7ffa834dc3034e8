#pragma once
// The pictures' credits inside the module: a small box with the whole credits
// text, opened from the configuration dialog (F1, or "Credits..." in its
// window menu) so that a user with nothing but orinthal.scr can read them.
#include <windows.h>

#include <string>

// The window-menu command that opens the box; system commands keep the low
// four bits for themselves, and ours must stay below SC_SIZE (0xF000).
inline constexpr UINT CreditsMenuCommand = 0x0010;

// Adds "Credits..." to the dialog's window menu, with a mnemonic that no
// item already in the menu uses.
void AddCreditsMenuItem(HWND dialog);
// Shows the credits box, modal over owner; returns once it is closed. While
// one is open it is brought forward instead.
void ShowCreditsBox(HWND owner);

// The mnemonic letters (lower case) of a menu's items, in menu order.
std::wstring MenuMnemonics(HMENU menu);
// "Credits...\tF1" with a mnemonic on its first letter not in taken.
std::wstring CreditsMenuLabel(const std::wstring& taken);

// UTF-8 text with LF line ends as an edit control shows it: UTF-16 with
// CR LF. Bytes that are not UTF-8 become U+FFFD.
std::wstring EditControlText(const char* utf8);
