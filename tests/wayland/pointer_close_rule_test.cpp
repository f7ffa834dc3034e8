// The one pointer rule every saver closes by: more than four pixels, across
// plus down, from where the pointer was first seen.
#include <climits>

#include <gtest/gtest.h>

#include "shell/driver/pointer_close_rule.h"

namespace {

TEST(PointerCloseRule, FourPixelsStayFiveClose)
{
    const struct {
        int fromX, fromY, x, y;
        bool closes;
    } cases[] = {
        {100, 100, 100, 100, false},
        {100, 100, 104, 100, false},
        {100, 100, 102, 98, false},
        {100, 100, 96, 100, false},
        {100, 100, 105, 100, true},
        {100, 100, 97, 102, true},
        {100, 100, 100, 95, true},
        {-3, -3, 0, -2, false},
        {-3, -3, 0, 0, true},
        // Far apart, at the ends of int: no overflow turns a far move near.
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, true},
        {INT_MAX, 0, INT_MIN, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsClosingPointerMove(c.fromX, c.fromY, c.x, c.y), c.closes)
            << "(" << c.fromX << ", " << c.fromY << ") to (" << c.x << ", " << c.y << ")";
    }
}

}  // namespace
