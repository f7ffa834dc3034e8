/*
 * Reads one glyph's outline from GDI and turns it into a solid and em-unit metrics. PrepareGlyph
 * calls GetGlyphOutlineW twice, once for the size and once for the data. It walks the data with
 * WalkNativeOutline, tessellates the contours and scales GDI's metrics by 1 / emHeight. The walk
 * feeds each polygon's lines and splines to a CurveFlattener. Every record is copied out of the
 * byte buffer with memcpy, so the buffer's alignment does not matter.
 */
#include "text3d/win32_glyph_outline.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "text3d/curve_flattening.h"
#include "text3d/glyph_extrusion.h"

namespace {

double Value(const FIXED& f)
{
    // A FIXED is 16.16 fixed point: value 1 with fract 32768 gives 1.5, and value -2 with fract
    // 32768 gives -1.5.
    return f.value + f.fract / 65536.0;
}

POINTFX PointAt(const unsigned char* at)
{
    POINTFX point;
    std::memcpy(&point, at, sizeof point);
    return point;
}

// One polygon's curves, from its start point; the polygon closes itself.
void WalkCurves(const unsigned char* at, const unsigned char* end, const POINTFX& start, CurveFlattener& walk)
{
    // The bytes of a TTPOLYCURVE before its point array: its type and its point count.
    constexpr std::size_t CurveHeader = offsetof(TTPOLYCURVE, apfx);
    walk.MoveTo(Value(start.x), Value(start.y));
    POINTFX last = start;
    while (static_cast<std::size_t>(end - at) >= CurveHeader) {
        TTPOLYCURVE curve;
        std::memcpy(&curve, at, CurveHeader);
        const unsigned char* points = at + CurveHeader;
        const std::size_t count = curve.cpfx;
        // Dividing the remaining bytes, rather than multiplying count, keeps a huge cpfx from
        // overflowing. An empty curve or one that runs past the polygon ends this polygon's walk.
        if (count == 0 || static_cast<std::size_t>(end - points) / sizeof(POINTFX) < count) {
            return;
        }
        auto point = [&](std::size_t i) { return PointAt(points + i * sizeof(POINTFX)); };
        switch (curve.wType) {
        case TT_PRIM_LINE:
            for (std::size_t i = 0; i < count; ++i) {
                last = point(i);
                walk.LineTo(Value(last.x), Value(last.y));
            }
            break;
        case TT_PRIM_QSPLINE:
            // A B-spline: between two control points lies an implied point
            // on the curve, halfway; the last point is on the curve.
            for (std::size_t i = 0; i + 1 < count; ++i) {
                const POINTFX control = point(i);
                const POINTFX next = point(i + 1);
                double x = Value(next.x), y = Value(next.y);
                if (i + 2 < count) {
                    x = (Value(control.x) + x) / 2;
                    y = (Value(control.y) + y) / 2;
                }
                walk.ConicTo(Value(control.x), Value(control.y), x, y);
            }
            last = point(count - 1);
            // A single point makes no control pair, so the loop draws nothing and a straight line
            // reaches it.
            if (count == 1) {
                walk.LineTo(Value(last.x), Value(last.y));
            }
            break;
        case TT_PRIM_CSPLINE:
            for (std::size_t i = 0; i + 2 < count; i += 3) {
                const POINTFX a = point(i), b = point(i + 1), c = point(i + 2);
                walk.CubicTo(Value(a.x), Value(a.y), Value(b.x), Value(b.y), Value(c.x), Value(c.y));
                last = c;
            }
            break;
        default:
            return;  // not a curve GDI makes: the rest is not to be trusted
        }
        // The next curve record starts right after this one's points.
        at = points + count * sizeof(POINTFX);
    }
}

}  // namespace

GlyphContours WalkNativeOutline(const unsigned char* data, DWORD size, int emHeight)
{
    CurveFlattener walk(emHeight);
    const unsigned char* at = data;
    const unsigned char* end = data + size;
    while (static_cast<std::size_t>(end - at) >= sizeof(TTPOLYGONHEADER)) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, at, sizeof header);
        // cb counts the header and its curves, so it must cover at least the header and stay
        // within the buffer.
        if (header.dwType != TT_POLYGON_TYPE || header.cb < sizeof header ||
            header.cb > static_cast<std::size_t>(end - at)) {
            break;
        }
        WalkCurves(at + sizeof header, at + header.cb, header.pfxStart, walk);
        at += header.cb;
    }
    TidyContours(walk.Contours());
    return std::move(walk.Contours());
}

void PrepareGlyph(HDC dc, WORD glyphIndex, int emHeight, PreparedGlyph& glyph)
{
    // glyphIndex is taken as a glyph id, not a character, and the outline comes unhinted in GDI's
    // native spline format.
    constexpr UINT Format = GGO_NATIVE | GGO_GLYPH_INDEX | GGO_UNHINTED;
    // Each FIXED is written fract first, so {0, 1} is 1.0 and the matrix leaves the outline as it
    // is.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    const DWORD size = GetGlyphOutlineW(dc, glyphIndex, Format, &metrics, 0, nullptr, &identity);
    if (size == GDI_ERROR) {
        return;
    }
    GlyphContours contours;
    // A glyph with no outline, such as a space, keeps empty contours and still gets its metrics.
    if (size > 0) {
        std::vector<unsigned char> buffer(size);
        if (GetGlyphOutlineW(dc, glyphIndex, Format, &metrics, size, buffer.data(), &identity) == GDI_ERROR) {
            return;
        }
        contours = WalkNativeOutline(buffer.data(), size, emHeight);
    }
    // A glyph that cannot be tessellated is still present, with an empty solid and its advance.
    if (!TessellateGlyph(contours, glyph.Mesh)) {
        glyph.Mesh = GlyphMesh{};
    }
    // With emHeight 2048, a cell advance of 1024 becomes 0.5 em.
    const double scale = 1.0 / emHeight;
    glyph.Present = true;
    glyph.Metrics.BlackBoxWidth = static_cast<float>(metrics.gmBlackBoxX * scale);
    glyph.Metrics.BlackBoxHeight = static_cast<float>(metrics.gmBlackBoxY * scale);
    glyph.Metrics.OriginX = static_cast<float>(metrics.gmptGlyphOrigin.x * scale);
    glyph.Metrics.OriginY = static_cast<float>(metrics.gmptGlyphOrigin.y * scale);
    glyph.Metrics.AdvanceX = static_cast<float>(metrics.gmCellIncX * scale);
    glyph.Metrics.AdvanceY = 0;
}
