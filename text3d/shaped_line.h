#pragma once
// A message outside Windows-1252 once shaped: its glyphs' solids, where each
// stands on the line, and the one display list they are compiled into. The
// platform's shaper fills it (HarfBuzz on Linux, Uniscribe on Windows), in
// the order text3d/line_order.h gives the runs.
#include <string>
#include <vector>

#include "text3d/outline_font.h"
#include "text3d/outline_font_lists.h"

// One shaped glyph: its solid, and where it stands (em units, left to right).
struct ShapedGlyph {
    std::string FaceFile;  // names the face it comes from (for tests and tracing)
    unsigned int GlyphId = 0;
    double X = 0;
    double Y = 0;
    PreparedGlyph Glyph;
};

struct ShapedLine {
    std::vector<ShapedGlyph> Glyphs;  // in visual order, left to right
    double Width = 0;                 // the line's advance
};

// Moves mark along the line so that the middle of its ink stands over the
// middle of letter's ink (a glyph without ink counts as its origin).
void CentreOver(ShapedGlyph& mark, const ShapedGlyph& letter);

// Compiles the line into one new display list that draws every glyph in its
// place and leaves the origin where it was; the result names the list (0:
// none could be made), its advance and the message it was built for.
FlyingLineList CompileFlyingLine(const ShapedLine& line, const char* utf8);
