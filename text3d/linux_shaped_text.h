#pragma once
// A message outside Windows-1252, shaped: HarfBuzz lays out its glyphs over
// the text's face, and a face fontconfig offers for each character that
// face lacks. Cyrillic, Greek and CJK come out as themselves, Arabic joined,
// Hebrew and Arabic right to left.
//
// Direction: the line runs the way of its first strong letter (Hebrew or
// Arabic: right to left, any other: left to right); a run of the other
// direction keeps its own order inside the line; digits run left to right;
// blanks and punctuation between two runs of one direction belong to them,
// elsewhere they take the line's direction.
#include <string>
#include <string_view>
#include <vector>

#include "text3d/outline_font_lists.h"

// One shaped glyph: its solid, and where it stands (em units, left to right).
struct ShapedGlyph {
    std::string FaceFile;  // "file:index" of the face it comes from
    unsigned int GlyphId = 0;
    double X = 0;
    double Y = 0;
    PreparedGlyph Glyph;
};

struct ShapedLine {
    std::vector<ShapedGlyph> Glyphs;  // in visual order, left to right
    double Width = 0;                 // the line's advance
};

// Shapes utf8 with the face at path (faceIndex) and its fallbacks; needs no
// GL context. False when the face cannot be read.
bool ShapeLine(const char* path, int faceIndex, std::string_view utf8, ShapedLine& line);

// For a message with a character outside Windows-1252: shapes it with the
// text's face (FindOutlineFontFile) and compiles the font's line from it. A
// Windows-1252 message keeps the code lists and builds nothing here.
void BuildFlyingLine(const char* utf8, OutlineFont& font);
