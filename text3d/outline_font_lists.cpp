#include "text3d/outline_font_lists.h"

#include "gl/gl_api.h"

namespace {

// Compiles one code's list from its prepared glyph and fills its metrics; a
// code without a glyph keeps an empty list and zero metrics.
void EmitGlyph(const PreparedGlyph& glyph, int code)
{
    if (!glyph.Present) {
        return;
    }
    glNewList(FontListBase + code, GL_COMPILE);
    EmitExtrudedGlyph(glyph.Mesh, ExtrusionDepth);
    glTranslatef(glyph.Metrics.AdvanceX, 0, 0);
    glEndList();
    GlyphMetrics[code] = glyph.Metrics;
}

}  // namespace

bool EmitPreparedOutlineFont(const PreparedOutlineFont& font)
{
    if (FontListBase == 0 || !font.Readable) {
        return false;
    }
    for (int code = 0; code < BuiltGlyphs; ++code) {
        EmitGlyph(font.Glyphs[code], code);
    }
    return true;
}
