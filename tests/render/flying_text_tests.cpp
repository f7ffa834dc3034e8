// The flying text: its colour cycle, its centring and the state it keeps
// while the text is off.
#include "tests/support/saver_fixture.h"

namespace {

class FlyingText : public SaverTest {
protected:
    int SurfaceWidth() const override { return 32; }
    int SurfaceHeight() const override { return 32; }
};

TEST_F(FlyingText, ColourCyclesWithEveryCallEvenForEmptyText)
{
    const struct {
        const char* name;
        float phase;
        const char* text;
        float phaseAfter;
    } cases[] = {
        { "first call", 0, "Orinthal", 0.5f },
        { "empty text", 0, "", 0.5f },
        { "reaches 360", 359.5f, "x", 360 },
        { "360 is used once", 360, "x", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentSky().TextColour.ColourPhase = c.phase;
        PrintText(c.text);
        EXPECT_EQ(CurrentSky().TextColour.ColourPhase, c.phaseAfter);
        EXPECT_EQ(CurrentSky().TextColour.Colour[3], 1.0f);
        if (c.phase == 0) {
            EXPECT_EQ(CurrentSky().TextColour.Colour[0], 0.0f);
            EXPECT_EQ(CurrentSky().TextColour.Colour[1], 0.5f);
            EXPECT_EQ(CurrentSky().TextColour.Colour[2], 0.0f);
            float current[4];
            glGetFloatv(GL_CURRENT_COLOR, current);
            EXPECT_EQ(current[1], 0.5f);
        }
    }
}

TEST_F(FlyingText, AbsentTextDrawsNothingAndKeepsTheColour)
{
    CurrentSky().TextColour.ColourPhase = 12;
    CurrentSky().TextColour.Colour[0] = 0.25f;
    PrintText(nullptr);
    EXPECT_EQ(CurrentSky().TextColour.ColourPhase, 12.0f);
    EXPECT_EQ(CurrentSky().TextColour.Colour[0], 0.25f);
    // Not even the state is switched: a fresh context keeps blending off.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// The text is moved left by half its width, and every glyph's list moves the
// origin on by its advance: afterwards the origin sits half a width right.
// Code 255 (y with diaeresis) has neither a glyph nor an advance.
TEST_F(FlyingText, TextIsCentredOnItsAdvances)
{
    BuildFont();
    ASSERT_GT(Resources().Font.GlyphMetrics['A'].AdvanceX, 0);
    const auto advance = [this](unsigned char code) { return Resources().Font.GlyphMetrics[code].AdvanceX; };
    const struct { const char* text; float width; } cases[] = {
        { "A", advance('A') },
        { "AB", advance('A') + advance('B') },
        { "A\xc3\xbf", advance('A') },
        { "%d%%", advance('%') * 3 + advance('d') },
        { "\xe2\x82\xac\xc3\xa9 ", advance(0x80) + advance(0xe9) + advance(' ') },
        // no line built for it: "?" for what the code page lacks, as a malformed byte
        { "\xd0\x96\xff", advance('?') * 2 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        glLoadIdentity();
        PrintText(c.text);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_NEAR(m[12], c.width / 2, 1e-5);
    }
    glLoadIdentity();
}

TEST_F(FlyingText, StandsStillWhileTextIsOff)
{
    settings.Number = 20;
    AllocateGalaxies(CurrentSky().Galaxies, settings, CurrentSky().Random);
    HoldCycle();
    CurrentSky().TextSpin = 10;
    CurrentSky().TextPhase = 99;
    CurrentSky().TextColour.ColourPhase = 30;
    CurrentSky().TextColour.Colour[0] = 0.125f;

    settings.TextOn = 0;
    for (int frame = 0; frame < 3; ++frame) {
        RenderFrame();
    }
    EXPECT_EQ(CurrentSky().TextSpin, 10.0f);
    EXPECT_EQ(CurrentSky().TextPhase, 99);
    EXPECT_EQ(CurrentSky().TextColour.ColourPhase, 30.0f);
    EXPECT_EQ(CurrentSky().TextColour.Colour[0], 0.125f);

    settings.TextOn = 1;
    for (int frame = 0; frame < 3; ++frame) {
        RenderFrame();
    }
    EXPECT_EQ(CurrentSky().TextSpin, 10.0f + 3 * settings.RotateSpeed);
    EXPECT_EQ(CurrentSky().TextPhase, 102);
    EXPECT_EQ(CurrentSky().TextColour.ColourPhase, 31.5f);
}

}  // namespace
