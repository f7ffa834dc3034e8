/*
 * Compiles a shaped line into one display list and centres marks over letters. Each glyph is drawn
 * by translating to its place, emitting its solid and translating back. Its ink is added at the
 * same offsets, so the list's ink box is measured from the line's start.
 */
#include "text3d/shaped_line.h"

#include <algorithm>

#include "gl/gl_api.h"
#include "text3d/glyph_extrusion.h"

FlyingLineList CompileFlyingLine(const ShapedLine& line, const char* utf8)
{
    FlyingLineList compiled;
    const GLuint list = glGenLists(1);
    // With no list to be had, the result keeps List 0, Width 0 and an empty Text.
    if (list == 0) {
        return compiled;
    }
    glNewList(list, GL_COMPILE);
    for (const ShapedGlyph& glyph : line.Glyphs) {
        if (!glyph.Glyph.Present) {
            continue;
        }
        glTranslatef(static_cast<float>(glyph.X), static_cast<float>(glyph.Y), 0);
        EmitExtrudedGlyph(glyph.Glyph.Mesh, ExtrusionDepth);
        // Undoing each move keeps every glyph's place measured from the line's start, not from the
        // glyph before it.
        glTranslatef(static_cast<float>(-glyph.X), static_cast<float>(-glyph.Y), 0);
        AddInk(compiled.Ink, MeshInk(glyph.Glyph.Mesh, static_cast<float>(glyph.X), static_cast<float>(glyph.Y)));
    }
    glEndList();
    compiled.List = list;
    compiled.Width = static_cast<float>(line.Width);
    compiled.Text = utf8 != nullptr ? utf8 : "";
    return compiled;
}

namespace {

// The middle of a glyph's ink, from its origin, along the line.
double InkMiddle(const ShapedGlyph& glyph)
{
    // Only the triangles count here, and a glyph without them has its middle at its origin.
    const std::vector<GlyphPoint>& points = glyph.Glyph.Mesh.Triangles;
    if (points.empty()) {
        return 0;
    }
    double left = points[0].X;
    double right = points[0].X;
    for (const GlyphPoint& p : points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
    }
    return (left + right) / 2;
}

}  // namespace

void CentreOver(ShapedGlyph& mark, const ShapedGlyph& letter)
{
    // For example, a letter at X 1.0 with its ink middle at 0.3, and a mark with its ink middle at
    // 0.1, gives the mark X = 1.2. Both middles then stand at 1.3.
    mark.X = letter.X + InkMiddle(letter) - InkMiddle(mark);
}
