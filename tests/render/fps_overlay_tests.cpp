// The --fps overlay at the screen's resolution.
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

// At 96 dpi the box keeps its size; at 192 it is twice as wide and high.
TEST_F(FpsOverlay, BoxGrowsWithTheScreensDpi)
{
    glViewport(0, 0, 640, 480);
    const struct {
        int dpi;
        FpsBox expected;
    } cases[] = {
        { 96, { 108, 26 } },
        { 192, { 216, 52 } },
        { 144, { 216, 52 } },  // 1.5 font pixels round up to 2
        { 10, { 108, 26 } },   // held to at least half of 96: never below one pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const FpsBox box = DrawnBox(c.dpi);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
        const FpsBox told = FpsOverlayBox(480, c.dpi);
        EXPECT_EQ(told.width, c.expected.width);
        EXPECT_EQ(told.height, c.expected.height);
    }
}

}  // namespace
