#pragma once
// A message outside Windows-1252 on Windows, shaped: Uniscribe splits it by
// script (ScriptItemize), shapes and places each run (ScriptShape,
// ScriptPlace) in the text's face or, for characters that face lacks, the
// first installed outline face that has them; GDI's outlines by glyph index
// become solids as on Linux. The runs stand in the order text3d/line_order.h
// gives; characters beyond the basic plane come as the surrogate pairs
// Uniscribe takes.
#include <windows.h>

#include <string_view>

#include "text3d/shaped_line.h"

// Shapes utf8 with the face named face (bold, as the code lists' font) and
// the installed faces as fallbacks, using dc to measure and read outlines
// (the font selected in it is put back). Needs no GL context. False when
// the text is empty or not UTF-8 or Uniscribe cannot take it.
bool ShapeLine(HDC dc, const wchar_t* face, std::string_view utf8, ShapedLine& line);

// The installed outline faces, each once, in the system's order (vertical
// twins left out).
std::vector<std::wstring> InstalledOutlineFaces(HDC dc);
