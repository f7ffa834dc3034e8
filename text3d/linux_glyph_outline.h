#pragma once
// One glyph of a FreeType face read into its solid and metrics: the outline
// walked, its curves flattened (curve_flattening) and extruded
// (glyph_extrusion). Both the Windows-1252 font and the shaped text use it.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "text3d/outline_font_lists.h"

// The solid and metrics of one glyph of face, in the face's em units.
void PrepareGlyph(FT_Face face, FT_UInt glyphIndex, PreparedGlyph& glyph);
