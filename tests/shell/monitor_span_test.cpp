// The monitors a full-screen window is told to span, and the span itself.
#include <climits>

#include <gtest/gtest.h>

#include "shell/x11/monitor_span.h"

namespace {

// Each case lists monitors as X, Y, width and height and expects the index of the monitor reaching
// each edge. Where two reach an edge the lower index is expected: in the first case both start at
// y 0, so top is 0, while only the second reaches x 2000 and y 1080, giving the span
// 0,0,2000,1080.
TEST(MonitorSpan, EdgeMonitorsAndTheirSpan)
{
    const struct {
        const char* name;
        std::vector<ScreenRect> monitors;
        // False when no monitor has both width and height above zero; then no edges are checked
        // and the expected span is all zeros.
        bool any;
        EdgeMonitors edges;  // top, bottom, left, right
        // In the last case the right monitor ends past INT_MAX, and the expected width is INT_MAX
        // rather than the true distance from INT_MIN.
        ScreenRect span;
    } cases[] = {
        { "a landscape head and a portrait one", { { 0, 0, 1280, 720 }, { 1280, 0, 720, 1080 } }, true,
          { 0, 1, 0, 1 }, { 0, 0, 2000, 1080 } },
        { "portrait left of the primary, lower", { { 0, 0, 1920, 1080 }, { -1080, 200, 1080, 1920 } }, true,
          { 0, 1, 1, 0 }, { -1080, 0, 3000, 2120 } },
        { "stacked, a third in the middle", { { 0, 1080, 1920, 1080 }, { 0, 0, 1920, 1080 }, { 400, 500, 800, 600 } },
          true, { 1, 0, 0, 0 }, { 0, 0, 1920, 2160 } },
        { "one monitor", { { 10, 20, 800, 600 } }, true, { 0, 0, 0, 0 }, { 10, 20, 800, 600 } },
        { "empty ones are passed over", { { 0, 0, 0, 0 }, { 5000, 0, 0, 900 }, { 100, 50, 640, 480 } }, true,
          { 2, 2, 2, 2 }, { 100, 50, 640, 480 } },
        { "none with an area", { { 0, 0, 0, 10 }, { 0, 0, -5, -5 } }, false, {}, { 0, 0, 0, 0 } },
        { "none at all", {}, false, {}, { 0, 0, 0, 0 } },
        { "edges past an int", { { INT_MAX - 10, 0, INT_MAX, 10 }, { INT_MIN, 0, 10, 10 } }, true, { 0, 0, 1, 0 },
          { INT_MIN, 0, INT_MAX, 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EdgeMonitors> edges = MonitorsAtEdges(c.monitors);
        ASSERT_EQ(edges.has_value(), c.any);
        if (edges) {
            EXPECT_EQ(edges->Top, c.edges.Top);
            EXPECT_EQ(edges->Bottom, c.edges.Bottom);
            EXPECT_EQ(edges->Left, c.edges.Left);
            EXPECT_EQ(edges->Right, c.edges.Right);
        }
        const ScreenRect span = MonitorSpan(c.monitors);
        EXPECT_EQ(span.X, c.span.X);
        EXPECT_EQ(span.Y, c.span.Y);
        EXPECT_EQ(span.Width, c.span.Width);
        EXPECT_EQ(span.Height, c.span.Height);
    }
}

// A window covers the span only when it reaches or passes all four sides: -10,-10 at 2100 by 1200
// ends at 2090 and 1190, past 2000 and 1080, while starting one pixel in or ending one pixel short
// fails.
TEST(MonitorSpan, CoveredOnlyWhenEverySideIsReached)
{
    const ScreenRect span{ 0, 0, 2000, 1080 };
    const struct {
        ScreenRect window;
        bool covers;
    } cases[] = {
        { { 0, 0, 2000, 1080 }, true },
        { { -10, -10, 2100, 1200 }, true },
        { { 0, 0, 1280, 720 }, false },     // one monitor, as a window manager gives it
        { { 1280, 0, 720, 1080 }, false },
        { { 1, 0, 2000, 1080 }, false },
        { { 0, 0, 2000, 1079 }, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CoversSpan(c.window, span), c.covers)
            << c.window.Width << "x" << c.window.Height << "+" << c.window.X << "+" << c.window.Y;
    }
}

}  // namespace
