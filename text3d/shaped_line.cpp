#include "text3d/shaped_line.h"

#include "gl/gl_api.h"
#include "text3d/glyph_extrusion.h"

FlyingLineList CompileFlyingLine(const ShapedLine& line, const char* utf8)
{
    FlyingLineList compiled;
    const GLuint list = glGenLists(1);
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
        glTranslatef(static_cast<float>(-glyph.X), static_cast<float>(-glyph.Y), 0);
        AddInk(compiled.Ink, MeshInk(glyph.Glyph.Mesh, static_cast<float>(glyph.X), static_cast<float>(glyph.Y)));
    }
    glEndList();
    compiled.List = list;
    compiled.Width = static_cast<float>(line.Width);
    compiled.Text = utf8 != nullptr ? utf8 : "";
    return compiled;
}
