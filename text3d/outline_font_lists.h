#pragma once
// The outline font's glyphs once read and tessellated, and their compiling
// into the font's display lists. Needs a context only to compile.
#include "text3d/glyph_extrusion.h"
#include "text3d/outline_font.h"

// Codes 0 to 254 get a glyph; 255 stays empty.
inline constexpr int BuiltGlyphs = 255;

// One code's glyph, ready to be compiled into its list.
struct PreparedGlyph {
    bool Present = false;  // false: the list stays empty, the metrics zero
    GlyphMesh Mesh;
    OutlineGlyphMetrics Metrics{};
};

// Everything of the font that needs no GL context: the glyphs of codes 0 to
// 254, flattened and tessellated.
struct PreparedOutlineFont {
    bool Readable = false;  // the face could be read
    PreparedGlyph Glyphs[BuiltGlyphs];
};

// Where a mesh's solid lies, moved by (dx, dy): the reach of its triangles
// and walls, rounded outwards to single precision.
InkExtent MeshInk(const GlyphMesh& mesh, double dx, double dy);
// Widens ink to take in more as well.
void AddInk(InkExtent& ink, const InkExtent& more);

// Compiles the prepared glyphs into the lists from font.FontListBase on, in code
// order, and fills its metrics. False when there are no lists or no face.
bool EmitPreparedOutlineFont(const PreparedOutlineFont& prepared, OutlineFont& font);
