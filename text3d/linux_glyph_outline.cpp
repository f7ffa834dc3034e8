/*
 * Reads one glyph of a FreeType face, unscaled and unhinted. Its outline is walked through four
 * callbacks into a CurveFlattener, and the resulting contours are tidied and tessellated. The mesh
 * is stored together with the glyph's metrics converted to em units. Guarded wraps the callbacks
 * so that a failed allocation becomes a FreeType error instead of unwinding through FreeType.
 */
#include "text3d/linux_glyph_outline.h"

#include FT_OUTLINE_H

#include <new>

#include "text3d/curve_flattening.h"
#include "text3d/glyph_extrusion.h"

namespace {

// FreeType's outline walk, handed to the flattener in font units.
int MoveTo(const FT_Vector* to, void* user)
{
    // user is the CurveFlattener handed to FT_Outline_Decompose; returning 0 lets the walk go on.
    static_cast<CurveFlattener*>(user)->MoveTo(to->x, to->y);
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    static_cast<CurveFlattener*>(user)->LineTo(to->x, to->y);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    static_cast<CurveFlattener*>(user)->ConicTo(control->x, control->y, to->x, to->y);
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    static_cast<CurveFlattener*>(user)->CubicTo(control1->x, control1->y, control2->x, control2->y, to->x, to->y);
    return 0;
}

// No exception may pass through FreeType (C code): an outline callback that
// runs out of memory ends the walk with an error, and the glyph is empty.
template <auto Callback>
struct Guarded;
// Deduces the parameter list from the callback's own pointer, so Call has exactly the signature
// that FT_Outline_Funcs expects.
template <typename... Args, int (*Callback)(Args...)>
struct Guarded<Callback> {
    static int Call(Args... args) noexcept
    {
        try {
            return Callback(args...);
        } catch (const std::bad_alloc&) {
            // A non-zero return makes FT_Outline_Decompose stop and report it.
            return FT_Err_Out_Of_Memory;
        }
    }
};

}  // namespace

void PrepareGlyph(FT_Face face, FT_UInt glyphIndex, PreparedGlyph& glyph)
{
    // FT_LOAD_NO_SCALE keeps coordinates and metrics in font units. On failure the glyph is left
    // as it was, Present included.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return;
    }
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE && slot->format != FT_GLYPH_FORMAT_COMPOSITE) {
        return;
    }

    // Example: with 2048 units per em, a horizontal advance of 1229 units becomes about 0.6.
    const double scale = 1.0 / face->units_per_EM;
    CurveFlattener walk(face->units_per_EM);
    FT_Outline_Funcs funcs{};
    funcs.move_to = Guarded<MoveTo>::Call;
    funcs.line_to = Guarded<LineTo>::Call;
    funcs.conic_to = Guarded<ConicTo>::Call;
    funcs.cubic_to = Guarded<CubicTo>::Call;
    // Only a plain outline that has contours is walked. A composite slot or an empty outline keeps
    // no contours but still gets its metrics below.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0) {
        if (FT_Outline_Decompose(&slot->outline, &funcs, &walk) != 0) {
            // A walk cut short may leave partial contours, so they are dropped and the glyph stays
            // empty rather than half drawn.
            walk.Contours().clear();
        }
    }
    TidyContours(walk.Contours());

    if (!TessellateGlyph(walk.Contours(), glyph.Mesh)) {
        // A failed tessellation empties the mesh, but the glyph is still marked present, so its
        // advance still moves the pen.
        glyph.Mesh = GlyphMesh{};
    }
    const float advance = static_cast<float>(slot->metrics.horiAdvance * scale);
    glyph.Present = true;
    glyph.Metrics.BlackBoxWidth = static_cast<float>(slot->metrics.width * scale);
    glyph.Metrics.BlackBoxHeight = static_cast<float>(slot->metrics.height * scale);
    glyph.Metrics.OriginX = static_cast<float>(slot->metrics.horiBearingX * scale);
    glyph.Metrics.OriginY = static_cast<float>(slot->metrics.horiBearingY * scale);
    glyph.Metrics.AdvanceX = advance;
    glyph.Metrics.AdvanceY = 0;
}
