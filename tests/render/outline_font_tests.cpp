// The Linux outline font: the face it finds, the glyph metrics, the code
// page, and the solid each glyph becomes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "text3d/glyph_extrusion.h"
#include "text3d/linux_font_face.h"
#include "text3d/linux_outline_font.h"
#include "text3d/linux_shaped_text.h"
#include "tests/support/saver_fixture.h"

namespace {

TEST(OutlineFontFace, IsTheHandLetteredBoldFace)
{
    int index = -1;
    const std::string file = FindOutlineFontFile(&index);
    ASSERT_FALSE(file.empty());
    EXPECT_GE(index, 0);

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, file.c_str(), index, &face), 0);
    const std::string family = face->family_name;
    EXPECT_TRUE(family == "Comic Sans MS" || family == "Comic Neue") << family;
    EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD) << face->style_name;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(OutlineFontCodePage, MapsWindows1252)
{
    const struct { unsigned char code; unsigned int character; } cases[] = {
        { 'A', 'A' }, { '%', '%' }, { 0x80, 0x20AC }, { 0x81, 0 }, { 0x8D, 0 }, { 0x8F, 0 }, { 0x90, 0 },
        { 0x9D, 0 }, { 0x92, 0x2019 }, { 0x9F, 0x0178 }, { 0xA0, 0xA0 }, { 0xE9, 0xE9 }, { 0xFE, 0xFE },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToUnicode(c.code), c.character) << "code " << int(c.code);
    }
}

class OutlineFont : public SaverTest {
protected:
    int SurfaceWidth() const override { return 96; }
    int SurfaceHeight() const override { return 96; }

    void SetUp() override
    {
        SaverTest::SetUp();
        BuildFont();
        ASSERT_NE(Resources().Font.FontListBase, 0u);
    }

    // Draws one glyph's list, white and unlit, filling the frame through an
    // orthographic view of its black box (with a margin).
    void DrawGlyphFlat(unsigned char code)
    {
        const OutlineGlyphMetrics& g = Resources().Font.GlyphMetrics[code];
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const float margin = 0.1f;
        glOrtho(g.OriginX - margin, g.OriginX + g.BlackBoxWidth + margin,
                g.OriginY - g.BlackBoxHeight - margin, g.OriginY + margin, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glCallList(Resources().Font.FontListBase + code);
        glLoadIdentity();
        glFinish();
    }
};

TEST_F(OutlineFont, MetricsAreInEmUnits)
{
    const auto& a = Resources().Font.GlyphMetrics['A'];
    EXPECT_GT(a.AdvanceX, 0.3f);
    EXPECT_LT(a.AdvanceX, 1.2f);
    EXPECT_GT(a.BlackBoxHeight, 0.4f);
    EXPECT_LT(a.BlackBoxHeight, 1.0f);
    EXPECT_GT(a.OriginY, 0.4f);

    const struct { const char* name; unsigned char code; bool advances; } cases[] = {
        { "space", ' ', true },
        { "percent", '%', true },
        { "euro", 0x80, true },
        { "e acute", 0xE9, true },
        { "y diaeresis", 0xFF, false },  // 255 is never built
        { "undefined 0x81", 0x81, false },
        { "NUL", 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.advances) {
            EXPECT_GT(Resources().Font.GlyphMetrics[c.code].AdvanceX, 0);
        } else {
            EXPECT_EQ(Resources().Font.GlyphMetrics[c.code].AdvanceX, 0);
        }
    }
}

// Each list ends by moving the origin on by the glyph's advance; the list of
// code 255 does nothing at all.
TEST_F(OutlineFont, ListsMoveTheOriginByTheAdvance)
{
    for (int code : { int('A'), int('W'), int(' '), 0xE9, 0xFF }) {
        SCOPED_TRACE(testing::Message() << "code " << int(code));
        glLoadIdentity();
        glCallList(Resources().Font.FontListBase + code);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[12], Resources().Font.GlyphMetrics[code].AdvanceX);
        EXPECT_EQ(m[13], 0.0f);
    }
    glLoadIdentity();
}

int LitPixels(const std::vector<unsigned char>& pixels)
{
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        lit += pixels[i] > 128;
    }
    return lit;
}

// Every character the code page assigns from 32 to 254 takes room; those the
// hand-lettered face lacks (the florin, the daggers, the per mille sign) come
// from a face that has them, and draw.
TEST_F(OutlineFont, EveryAssignedCharacterAdvancesAndFallbacksDraw)
{
    for (int code = 32; code <= 254; ++code) {
        if (code == 127 || Windows1252ToUnicode(static_cast<unsigned char>(code)) == 0) {
            continue;
        }
        EXPECT_GT(Resources().Font.GlyphMetrics[code].AdvanceX, 0) << "code " << code;
    }
    for (int code : { 0x83, 0x86, 0x87, 0x89, 0x80, int('A') }) {
        SCOPED_TRACE(testing::Message() << "code " << int(code));
        DrawGlyphFlat(static_cast<unsigned char>(code));
        EXPECT_GT(LitPixels(ReadFrame()), 100);
        glLoadIdentity();
        glCallList(Resources().Font.FontListBase + code);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[12], Resources().Font.GlyphMetrics[code].AdvanceX);
        glLoadIdentity();
    }
}

// Each character of a message outside Windows-1252, alone: its line list
// draws ink, from a face that has it (kana and kanji, Cyrillic, Greek,
// Hebrew, Arabic, Devanagari where a face has it, and beyond the basic
// plane).
TEST_F(OutlineFont, EveryShapedCharacterAloneDraws)
{
    const char* const characters[] = {
        "\xE6\x97\xA5", "\xE6\x9C\xAC", "\xE8\xAA\x9E", "\xE3\x81\xAE", "\xE3\x82\xB9", "\xE6\x98\x9F",
        "\xE7\xA9\xBA", "\xE5\xA4\x9C", "\xE3\x83\xAB", "\xE5\xB9\xB4", "\xE4\xBA\xAC", "\xE6\x9C\x88",
        "\xE3\x83\x86", "\xE3\x82\xAD", "\xE3\x83\x88", "\xE6\x9D\xB1", "\xE3\x83\x9F", "\xE3\x83\xBC",
        "\xD0\x96", "\xD1\x8F", "\xCE\xA9", "\xCE\xBB", "\xD7\xA9", "\xD7\x9D", "\xD8\xA8", "\xD8\xB9",
        "\xF0\x9F\x98\x80", "\xF0\x9D\x94\xB8",
    };
    std::vector<const char*> all(std::begin(characters), std::end(characters));
    FcCharSet* devanagari = FcCharSetCreate();
    FcCharSetAddChar(devanagari, 0x0915);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, devanagari);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    if (found != nullptr && found->nfont > 0) {
        all.push_back("\xE0\xA4\x95");  // ka
    }
    FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(devanagari);

    ::OutlineFont& font = Resources().Font;
    ASSERT_NE(font.FontListBase, 0u);
    for (const char* c : all) {
        SCOPED_TRACE(c);
        BuildFlyingLine(c, font);
        ASSERT_NE(font.Line.List, 0u);
        EXPECT_GT(font.Line.Width, 0.1f);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.1, font.Line.Width + 0.1, -0.4, 1.2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glCallList(font.Line.List);
        glFinish();
        EXPECT_GT(LitPixels(ReadFrame()), 100);
        glDeleteLists(font.Line.List, 1);
        font.Line = FlyingLineList{};
    }
}

// Runs of lit pixels along the frame's middle row.
int LitRunsAcrossTheMiddle(const std::vector<unsigned char>& pixels, int width, int height)
{
    int runs = 0;
    bool inside = false;
    const size_t row = static_cast<size_t>(height / 2) * width * 4;
    for (int x = 0; x < width; ++x) {
        const bool lit = pixels[row + x * 4] > 128;
        runs += lit && !inside;
        inside = lit;
    }
    return runs;
}

// The tessellator keeps counters open: across their middle 'O' and 'o'
// show their hole and 'U' its two stems, while 'I' is solid.
TEST_F(OutlineFont, CountersStayOpen)
{
    const struct { unsigned char code; int runs; } cases[] = { { 'O', 2 }, { 'o', 2 }, { 'I', 1 }, { 'U', 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "glyph " << c.code);
        DrawGlyphFlat(c.code);
        EXPECT_EQ(LitRunsAcrossTheMiddle(ReadFrame(), SurfaceWidth(), SurfaceHeight()), c.runs);
    }
}

// Seen with back faces culled and light 0 shining along the line of sight,
// the front, the back and the walls all face outwards: each is drawn, and
// fully lit (a reversed normal would leave only the ambient light).
TEST_F(OutlineFont, EveryFaceIsWoundAndLitFromOutside)
{
    const struct { const char* name; float angle; } views[] = {
        { "front", 0 }, { "back", 180 }, { "left wall", 90 }, { "right wall", -90 },
    };
    const OutlineGlyphMetrics& g = Resources().Font.GlyphMetrics['I'];
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(view.angle, 0, 1, 0);
        // The glyph's middle, halfway through its depth, at the origin.
        glTranslatef(-(g.OriginX + g.BlackBoxWidth / 2), -(g.OriginY - g.BlackBoxHeight / 2), 0.175f);

        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        glColor4f(1, 1, 1, 1);
        glCallList(Resources().Font.FontListBase + 'I');
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glLoadIdentity();

        const auto pixels = ReadFrame();
        int lit = 0, bright = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            lit += pixels[i] > 0;
            bright += pixels[i] > 240;
        }
        // Rounded corners catch less light; a reversed face catches none.
        EXPECT_GT(lit, 20);
        EXPECT_GT(bright, lit / 2);
    }
}

TEST_F(OutlineFont, UnreadableFaceLeavesNoGlyphs)
{
    DeleteOutlineFont(Resources().Font);
    Resources().Font.FontListBase = glGenLists(FontListCount);
    for (const char* path : { "/nonexistent/face.ttf", __FILE__ }) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(BuildOutlineFontFromFile(path, 0, Resources().Font));
        EXPECT_EQ(Resources().Font.GlyphMetrics['A'].AdvanceX, 0);
    }
    // The text then takes no room and draws nothing.
    PrintText("Orinthal");
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f);
    glLoadIdentity();

    DeleteOutlineFont(Resources().Font);
    int index = 0;
    EXPECT_FALSE(BuildOutlineFontFromFile(FindOutlineFontFile(&index).c_str(), index, Resources().Font)) << "no lists to fill";
}

// The filled area of a square with a square hole, whichever way round the
// outer contour runs, and walls that face away from the filled side.
TEST(GlyphExtrusion, FillsAroundHolesInEitherWinding)
{
    const std::vector<GlyphPoint> outerCounterClockwise = { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } };
    const std::vector<GlyphPoint> innerClockwise = { { 1, 1 }, { 1, 3 }, { 3, 3 }, { 3, 1 } };
    const auto reversed = [](std::vector<GlyphPoint> contour) {
        std::reverse(contour.begin(), contour.end());
        return contour;
    };
    const struct { const char* name; GlyphContours contours; } cases[] = {
        { "outer counter-clockwise", { outerCounterClockwise, innerClockwise } },
        { "outer clockwise", { reversed(outerCounterClockwise), reversed(innerClockwise) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphMesh mesh;
        ASSERT_TRUE(TessellateGlyph(c.contours, mesh));
        ASSERT_EQ(mesh.Triangles.size() % 3, 0u);
        double area = 0;
        for (size_t i = 0; i < mesh.Triangles.size(); i += 3) {
            const GlyphPoint& a = mesh.Triangles[i];
            const GlyphPoint& b = mesh.Triangles[i + 1];
            const GlyphPoint& d = mesh.Triangles[i + 2];
            const double twice = (b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X);
            EXPECT_GT(twice, 0) << "front triangles run counter-clockwise";
            area += twice / 2;
        }
        EXPECT_NEAR(area, 16 - 4, 1e-9);

        ASSERT_EQ(mesh.Edges.size(), 16u);
        for (size_t i = 0; i < mesh.Edges.size(); i += 2) {
            const GlyphPoint& a = mesh.Edges[i];
            const GlyphPoint& b = mesh.Edges[i + 1];
            // Just to the left of the edge's middle lies the filled ring.
            const double x = (a.X + b.X) / 2 - (b.Y - a.Y) * 0.1;
            const double y = (a.Y + b.Y) / 2 + (b.X - a.X) * 0.1;
            const bool inOuter = x > 0 && x < 4 && y > 0 && y < 4;
            const bool inHole = x > 1 && x < 3 && y > 1 && y < 3;
            EXPECT_TRUE(inOuter && !inHole) << "edge from (" << a.X << ", " << a.Y << ")";
        }
    }
}

}  // namespace

// Shaping: HarfBuzz's glyphs for short words, against the contextual forms
// the font itself files under Unicode's presentation forms.
namespace {

constexpr const char* DejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::vector<unsigned int> NominalGlyphs(std::initializer_list<unsigned int> characters)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<unsigned int> ids;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, DejaVuBold, 0, &face) == 0) {
        for (unsigned int c : characters) ids.push_back(FT_Get_Char_Index(face, c));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ids;
}

std::vector<unsigned int> ShapedGlyphIds(const char* utf8)
{
    ShapedLine line;
    EXPECT_TRUE(ShapeLine(DejaVuBold, 0, utf8, line));
    std::vector<unsigned int> ids;
    for (const ShapedGlyph& glyph : line.Glyphs) ids.push_back(glyph.GlyphId);
    return ids;
}

}  // namespace

TEST(ShapedLine, JoinsArabicAndRunsRightToLeft)
{
    const struct {
        const char* name;
        const char* text;
        std::vector<unsigned int> visual;  // left to right
    } cases[] = {
        // beh yeh teh: final teh, medial yeh, initial beh from the left
        {"Arabic, joined", "\xD8\xA8\xD9\x8A\xD8\xAA", NominalGlyphs({0xFE96, 0xFEF4, 0xFE91})},
        // shin lamed vav samekh: the last letter leftmost
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", NominalGlyphs({0x05DD, 0x05D5, 0x05DC, 0x05E9})},
        {"Cyrillic", "\xD0\x9C\xD0\xB8\xD1\x80", NominalGlyphs({0x041C, 0x0438, 0x0440})},
        // a left-to-right word after a right-to-left one in a right-to-left line
        {"mixed", "\xD7\xA9\xD7\x9C Ab", NominalGlyphs({'A', 'b', ' ', 0x05DC, 0x05E9})},
        // digits keep their order inside right-to-left text
        {"digits", "\xD7\xA9 12", NominalGlyphs({'1', '2', ' ', 0x05E9})},
        // a line that starts with digits runs the way of its first letter
        {"digits first", "12 \xD7\xA9\xD7\x9C", NominalGlyphs({0x05DC, 0x05E9, ' ', '1', '2'})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.visual.size(), std::vector<unsigned int>(c.visual).size());
        for (unsigned int id : c.visual) ASSERT_NE(id, 0u) << "the font lacks a reference form";
        EXPECT_EQ(ShapedGlyphIds(c.text), c.visual);
    }
}

TEST(ShapedLine, CharactersTheFaceLacksComeFromFallbacks)
{
    ShapedLine line;
    ASSERT_TRUE(ShapeLine(DejaVuBold, 0, "a\xE3\x81\x93", line));  // a, hiragana ko
    ASSERT_EQ(line.Glyphs.size(), 2u);
    EXPECT_NE(line.Glyphs[1].FaceFile, line.Glyphs[0].FaceFile);
    EXPECT_NE(line.Glyphs[1].GlyphId, 0u);
    EXPECT_FALSE(line.Glyphs[1].Glyph.Mesh.Triangles.empty());
    EXPECT_GT(line.Glyphs[1].X, 0);
    EXPECT_GT(line.Width, line.Glyphs[1].X);
}
