#pragma once
// One glyph of the font selected in a device context read into its solid
// and metrics: GDI's outline by glyph index walked, its curves flattened
// (curve_flattening) and extruded (glyph_extrusion), as the FreeType path
// does with the same code.
#include <windows.h>

#include "text3d/outline_font_lists.h"

// The solid and metrics of glyph glyphIndex of the font selected in dc, which
// is made emHeight units high (its em square), in em units. A glyph GDI
// cannot outline stays absent.
void PrepareGlyph(HDC dc, WORD glyphIndex, int emHeight, PreparedGlyph& glyph);

// The same outline walk over a buffer in GDI's native outline format
// (polygon headers, lines, quadratic and cubic splines), for a font emHeight
// units high. A damaged buffer ends the walk where it is damaged.
GlyphContours WalkNativeOutline(const unsigned char* data, DWORD size, int emHeight);
