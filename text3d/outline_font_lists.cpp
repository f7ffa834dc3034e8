/*
 * Compiles prepared glyphs into the font's display lists and measures where their solids lie.
 * EmitPreparedOutlineFont walks codes 0 to 254 in order, and EmitGlyph compiles each present glyph
 * into list FontListBase + code, copying its metrics and its ink from MeshInk. MeshInk bounds a
 * mesh's points in double precision and rounds each edge outward to float. AddInk merges such
 * boxes, as a shaped line does for its glyphs.
 */
#include "text3d/outline_font_lists.h"

#include <cmath>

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
    // The list ends one advance further along, so lists called one after another set each glyph
    // after the last.
    glTranslatef(glyph.Metrics.AdvanceX, 0, 0);
    glEndList();
    font.GlyphMetrics[code] = glyph.Metrics;
    font.GlyphInk[code] = MeshInk(glyph.Mesh, 0, 0);
}

// The float at or below (down) or at or above a double.
float Outward(double v, bool down)
{
    const float f = static_cast<float>(v);
    // The cast may round either way. When it lands on the wrong side, step one float outward: 0.1
    // becomes 0.100000001f, which lies above 0.1, so the lower bound becomes 0.099999994f.
    if (down ? f > v : f < v) {
        return std::nextafter(f, down ? -HUGE_VALF : HUGE_VALF);
    }
    return f;
}

}  // namespace

InkExtent MeshInk(const GlyphMesh& mesh, double dx, double dy)
{
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const std::vector<GlyphPoint>* points : { &mesh.Triangles, &mesh.Edges }) {
        for (const GlyphPoint& p : *points) {
            minX = std::fmin(minX, p.X + dx);
            maxX = std::fmax(maxX, p.X + dx);
            minY = std::fmin(minY, p.Y + dy);
            maxY = std::fmax(maxY, p.Y + dy);
        }
    }
    InkExtent ink;
    // A mesh with no points leaves min at HUGE_VAL above max, so the ink stays not Inked.
    if (minX <= maxX && minY <= maxY) {
        ink = { true, Outward(minX, true), Outward(minY, true), Outward(maxX, false), Outward(maxY, false) };
    }
    return ink;
}

void AddInk(InkExtent& ink, const InkExtent& more)
{
    if (!more.Inked) {
        return;
    }
    if (!ink.Inked) {
        ink = more;
        return;
    }
    ink.MinX = std::fmin(ink.MinX, more.MinX);
    ink.MinY = std::fmin(ink.MinY, more.MinY);
    ink.MaxX = std::fmax(ink.MaxX, more.MaxX);
    ink.MaxY = std::fmax(ink.MaxY, more.MaxY);
}

bool EmitPreparedOutlineFont(const PreparedOutlineFont& prepared, OutlineFont& font)
{
    if (font.FontListBase == 0 || !prepared.Readable) {
        return false;
    }
    for (int code = 0; code < BuiltGlyphs; ++code) {
        EmitGlyph(prepared.Glyphs[code], code, font);
    }
    // Set only once every code has been compiled.
    font.InkKnown = true;
    return true;
}
