#pragma once
// A glyph's outline as closed polylines: straight edges kept, quadratic and
// cubic curves replaced by chords that never stray more than CurveTolerance
// (in em) from them. Plain arithmetic, fed by whatever reads the outlines.
#include "text3d/glyph_extrusion.h"

// Largest distance, in em, between a curve and the segments that stand for
// it. The text is never nearer than 10 units, where an em is about 187 pixels
// of a 2160-line screen, so this is under a fifth of a pixel there (a tenth
// at 1080 lines). Every point costs six vertices in its list, and compiling
// the lists is most of the font's start-up time: a finer tolerance buys no
// visible change for a third more vertices.
inline constexpr double CurveTolerance = 0.001;
inline constexpr int MaxCurveSegments = 64;

// Takes an outline in font units, in the order a TrueType or CFF outline is
// walked, and keeps it in em units. A point equal to the one before it is
// dropped.
class CurveFlattener {
public:
    explicit CurveFlattener(int unitsPerEm);

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void ConicTo(double controlX, double controlY, double x, double y);
    void CubicTo(double control1X, double control1Y, double control2X, double control2Y, double x, double y);

    GlyphContours& Contours() { return contours; }

private:
    void AddPoint(double x, double y);

    GlyphContours contours;
    double scale;      // 1 / units per em
    double tolerance;  // CurveTolerance in font units
    double lastX = 0;
    double lastY = 0;
};

// Drops the closing point that repeats the first, and contours too small to
// enclose anything.
void TidyContours(GlyphContours& contours);
