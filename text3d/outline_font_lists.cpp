#include "text3d/outline_font_lists.h"

#include "gl/gl_api.h"

namespace {

// Compiles one code's list from its prepared glyph and fills its metrics; a
// code without a glyph keeps an empty list and zero metrics.
void EmitGlyph(const PreparedGlyph& glyph, int code, OutlineFont& font)
{
    if (!glyph.Present) {
        return;
    }
    glNewList(font.FontListBase + code, GL_COMPILE);
    EmitExtrudedGlyph(glyph.Mesh, ExtrusionDepth);
    glTranslatef(glyph.Metrics.AdvanceX, 0, 0);
    glEndList();
    font.GlyphMetrics[code] = glyph.Metrics;
}

}  // namespace

bool EmitPreparedOutlineFont(const PreparedOutlineFont& prepared, OutlineFont& font)
{
    if (font.FontListBase == 0 || !prepared.Readable) {
        return false;
    }
    for (int code = 0; code < BuiltGlyphs; ++code) {
        EmitGlyph(prepared.Glyphs[code], code, font);
    }
    return true;
}
