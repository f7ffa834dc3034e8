/*
 * Turns a glyph outline, walked as moves, lines and quadratic and cubic curves in font units, into
 * closed polylines in em units. Every call appends through AddPoint, which scales and drops exact
 * repeats; lastX and lastY keep the pen in font units so each curve starts where the previous call
 * ended. Curves become evenly spaced chords, their count set by the curve's second difference.
 * TidyContours strips repeated closing points and contours with too few points.
 */
#include "text3d/curve_flattening.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Segments enough that a chord never strays further than the tolerance from
// the curve: the distance is at most |B''| / (8 n^2).
int SegmentsFor(double secondDifference, double factor, double tolerance)
{
    // Example: 2048 units per em gives a tolerance of 2.048; a conic with d = 400 and factor 0.25
    // gives sqrt(100 / 2.048) ≈ 6.99, so 7 chords.
    const double n = std::ceil(std::sqrt(secondDifference * factor / tolerance));
    // A straight curve (d = 0) still gets one chord to its end point.
    return std::clamp(static_cast<int>(n), 1, MaxCurveSegments);
}

}  // namespace

CurveFlattener::CurveFlattener(int unitsPerEm)
    : scale(1.0 / unitsPerEm), tolerance(CurveTolerance * unitsPerEm)
{
}

void CurveFlattener::AddPoint(double x, double y)
{
    // An outline that draws before it moves still gets a contour to draw in.
    if (contours.empty()) {
        contours.emplace_back();
    }
    auto& contour = contours.back();
    const GlyphPoint point{ x * scale, y * scale };
    if (!contour.empty() && contour.back().X == point.X && contour.back().Y == point.Y) {
        return;
    }
    contour.push_back(point);
}

void CurveFlattener::MoveTo(double x, double y)
{
    contours.emplace_back();
    AddPoint(x, y);
    lastX = x;
    lastY = y;
}

void CurveFlattener::LineTo(double x, double y)
{
    AddPoint(x, y);
    lastX = x;
    lastY = y;
}

void CurveFlattener::ConicTo(double controlX, double controlY, double x, double y)
{
    const double x0 = lastX, y0 = lastY;
    const double x1 = controlX, y1 = controlY;
    const double x2 = x, y2 = y;
    const double d = std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2);
    // A quadratic's B'' is 2d, so |B''| / 8 is d / 4.
    const int n = SegmentsFor(d, 0.25, tolerance);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        AddPoint(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
    }
    lastX = x;
    lastY = y;
}

void CurveFlattener::CubicTo(double control1X, double control1Y, double control2X, double control2Y, double x,
                             double y)
{
    const double x0 = lastX, y0 = lastY;
    const double x1 = control1X, y1 = control1Y;
    const double x2 = control2X, y2 = control2Y;
    const double x3 = x, y3 = y;
    const double d = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                              std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
    // A cubic's |B''| is at most 6d, so |B''| / 8 is 0.75d.
    const int n = SegmentsFor(d, 0.75, tolerance);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        AddPoint(a * x0 + b * x1 + c * x2 + e * x3, a * y0 + b * y1 + c * y2 + e * y3);
    }
    lastX = x;
    lastY = y;
}

void TidyContours(GlyphContours& contours)
{
    for (auto& contour : contours) {
        // The size check keeps at least one point in the contour.
        while (contour.size() > 1 && contour.back().X == contour.front().X && contour.back().Y == contour.front().Y) {
            contour.pop_back();
        }
    }
    // Under three points there is no area to fill.
    std::erase_if(contours, [](const std::vector<GlyphPoint>& contour) { return contour.size() < 3; });
}
