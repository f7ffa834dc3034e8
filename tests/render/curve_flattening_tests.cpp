// Flattening a glyph's outline: straight edges kept, curves cut into as
// many chords as the tolerance asks for (within bounds), repeats dropped.
// Font units of 1000 to the em: the tolerance is one unit.
#include <gtest/gtest.h>

#include "text3d/curve_flattening.h"

namespace {

void ExpectPoint(const GlyphPoint& point, double x, double y)
{
    EXPECT_DOUBLE_EQ(point.X, x);
    EXPECT_DOUBLE_EQ(point.Y, y);
}

TEST(CurveFlattening, StraightEdgesKeepTheirCornersAndDropRepeats)
{
    CurveFlattener walk(1000);
    walk.MoveTo(0, 0);
    walk.LineTo(1000, 0);
    walk.LineTo(1000, 0);  // a repeat
    walk.LineTo(1000, 500);
    walk.LineTo(0, 0);     // closes back on the first point
    ASSERT_EQ(walk.Contours().size(), 1u);
    ASSERT_EQ(walk.Contours()[0].size(), 4u);
    TidyContours(walk.Contours());
    const auto& contour = walk.Contours()[0];
    ASSERT_EQ(contour.size(), 3u);
    ExpectPoint(contour[0], 0, 0);
    ExpectPoint(contour[1], 1, 0);
    ExpectPoint(contour[2], 1, 0.5);
}

// The number of chords a curve from (0, 0) to (1000, 0) is cut into.
TEST(CurveFlattening, CurvesGetChordsByTheirBend)
{
    const struct {
        const char* name;
        bool cubic;
        double control[4];  // x, y of the control point(s)
        size_t chords;
    } cases[] = {
        { "quadratic arch", false, { 500, 1000 }, 23 },
        { "flat quadratic", false, { 500, 0 }, 1 },
        { "quadratic spike", false, { 500, 1e9 }, 64 },  // the most a curve gets
        { "cubic arch", true, { 0, 1000, 1000, 1000 }, 33 },
        { "flat cubic", true, { 1000.0 / 3, 0, 2000.0 / 3, 0 }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurveFlattener walk(1000);
        walk.MoveTo(0, 0);
        if (c.cubic) {
            walk.CubicTo(c.control[0], c.control[1], c.control[2], c.control[3], 1000, 0);
        } else {
            walk.ConicTo(c.control[0], c.control[1], 1000, 0);
        }
        const auto& contour = walk.Contours().at(0);
        ASSERT_EQ(contour.size(), c.chords + 1);
        ExpectPoint(contour.front(), 0, 0);
        ExpectPoint(contour.back(), 1, 0);
    }
}

TEST(CurveFlattening, ChordsOfAQuadraticLieOnIt)
{
    // Control (500, 1000): x runs evenly with t, y = 2t(1 - t).
    CurveFlattener walk(1000);
    walk.MoveTo(0, 0);
    walk.ConicTo(500, 1000, 1000, 0);
    const auto& contour = walk.Contours().at(0);
    ASSERT_EQ(contour.size(), 24u);
    ExpectPoint(contour[1], 1.0 / 23, 2 * (1.0 / 23) * (22.0 / 23));
    ExpectPoint(contour[12], 12.0 / 23, 2 * (12.0 / 23) * (11.0 / 23));
}

// FreeType always moves first; an outline that does not must not write
// through an empty list of contours.
TEST(CurveFlattening, DrawingBeforeMovingStartsAContour)
{
    CurveFlattener walk(1000);
    walk.LineTo(1000, 0);
    walk.ConicTo(1000, 1000, 0, 1000);
    ASSERT_EQ(walk.Contours().size(), 1u);
    ExpectPoint(walk.Contours()[0].front(), 1, 0);
    ExpectPoint(walk.Contours()[0].back(), 0, 1);
}

TEST(CurveFlattening, TidyingDropsContoursThatEncloseNothing)
{
    GlyphContours contours = {
        { { 0, 0 }, { 1, 0 } },                        // a line
        { { 0, 0 }, { 1, 0 }, { 0, 0 }, { 0, 0 } },   // a line, closed twice
        { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 0 } },   // a triangle
    };
    TidyContours(contours);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0].size(), 3u);
}

}  // namespace
