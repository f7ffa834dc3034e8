#pragma once
// A message outside Windows-1252, shaped: HarfBuzz lays out its glyphs over
// the text's face, and a face fontconfig offers for each character that
// face lacks. Cyrillic, Greek and CJK come out as themselves, Arabic joined,
// Hebrew and Arabic right to left; the runs stand in the order
// text3d/line_order.h gives.
#include <string_view>

#include "text3d/shaped_line.h"

// Shapes utf8 with the face at path (faceIndex) and its fallbacks; needs no
// GL context. False when the face cannot be read.
bool ShapeLine(const char* path, int faceIndex, std::string_view utf8, ShapedLine& line);

// For a message with a character outside Windows-1252: shapes it with the
// text's face (FindOutlineFontFile) and compiles the font's line from it. A
// Windows-1252 message keeps the code lists and builds nothing here.
void BuildFlyingLine(const char* utf8, OutlineFont& font);
