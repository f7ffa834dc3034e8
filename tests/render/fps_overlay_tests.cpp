// The --fps overlay at the screen's resolution.
#include <algorithm>

#include "render/fps_overlay.h"
#include "tests/support/saver_fixture.h"

namespace {

TEST(FpsDpi, ReadsXftDpiAndRefusesWhatIsNotOne)
{
    const struct {
        const char* text;
        int dpi;
    } cases[] = {
        { "96", 96 }, { "192", 192 }, { "144.4", 144 }, { " 120 ", 120 }, { "24", 24 }, { "2400", 2400 },
        { nullptr, 96 }, { "", 96 }, { "abc", 96 }, { "96dpi", 96 }, { "0", 96 }, { "-192", 96 },
        { "1e9", 96 }, { "nan", 96 }, { "inf", 96 }, { "23", 96 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        EXPECT_EQ(ParseDpi(c.text), c.dpi);
    }
}

class FpsOverlay : public SaverTest {
protected:
    int SurfaceWidth() const override { return 640; }
    int SurfaceHeight() const override { return 480; }

    // The overlay drawn on a white frame: the box is what is no longer white
    // in the lower left corner.
    FpsBox DrawnBox(int dpi)
    {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        FpsCounter counter;
        DrawFpsOverlay(counter, dpi);
        const auto pixels = ReadFrame();
        FpsBox box{ 0, 0 };
        for (int y = 0; y < SurfaceHeight(); ++y) {
            for (int x = 0; x < SurfaceWidth(); ++x) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * SurfaceWidth() + x) * 4];
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                    box.width = std::max(box.width, x + 1);
                    box.height = std::max(box.height, y + 1);
                }
            }
        }
        return box;
    }
};

// At 96 dpi the box keeps its size; at 192 it is twice as wide and high;
// however high the dpi, it covers at most a quarter of the view and never
// runs off it (Xft.dpi 2400 once made a box of 2160 x 460 on 800 x 600).
TEST_F(FpsOverlay, BoxGrowsWithTheScreensDpiUpToAQuarterOfTheView)
{
    const struct {
        int width, height, dpi;
        FpsBox expected;
    } cases[] = {
        { 640, 480, 96, { 108, 26 } },
        { 640, 480, 192, { 216, 52 } },
        { 640, 480, 144, { 216, 52 } },   // 1.5 font pixels round up to 2
        { 640, 480, 10, { 108, 26 } },    // held to at least half of 96: never below one pixel
        { 640, 480, 2400, { 540, 130 } },  // 10 font pixels wanted, 5 fit in a quarter
        { 800, 600, 2400, { 648, 156 } },
        { 640, 800, 192, { 432, 104 } },  // a tall view: twice 96's box at 600 and up
        { 300, 480, 2400, { 216, 52 } },  // a narrow view: the box stays inside it
        { 100, 60, 192, { 108, 26 } },    // smaller than the smallest box: that box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.dpi << " dpi");
        glViewport(0, 0, c.width, c.height);
        const FpsBox box = DrawnBox(c.dpi);
        // What runs past the view or the surface is not drawn.
        EXPECT_EQ(box.width, std::min({ c.expected.width, c.width, SurfaceWidth() }));
        EXPECT_EQ(box.height, c.expected.height);
        const FpsBox told = FpsOverlayBox(c.width, c.height, c.dpi);
        EXPECT_EQ(told.width, c.expected.width);
        EXPECT_EQ(told.height, c.expected.height);
    }
}

}  // namespace
