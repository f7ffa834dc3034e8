// The flying text's outline font, built on the window's device context as
// the saver builds it right after making its context.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "gl/gl_api.h"
#include "text3d/outline_font.h"
#include "text3d/win32_glyph_outline.h"
#include "text3d/win32_shaped_text.h"
#include "settings/settings_store.h"
#include "wgl_test_window.h"

namespace {

using OutlineFontBuilt = WglTest;

// The outline calls the font makes, seen through this program's import
// table: each call is passed on to opengl32 and written down. (The program
// imports no wide outline call: a message outside Windows-1252 is outlined
// through GDI.)
struct OutlineCall {
    DWORD first, count, listBase;
    FLOAT deviation, extrusion;
    int format;
    bool operator==(const OutlineCall&) const = default;
};
std::vector<OutlineCall> OutlineCalls;

using OutlinesProc = BOOL(WINAPI*)(HDC, DWORD, DWORD, DWORD, FLOAT, FLOAT, int, LPGLYPHMETRICSFLOAT);
OutlinesProc RealOutlinesA = nullptr;

BOOL WINAPI RecordOutlinesA(HDC dc, DWORD first, DWORD count, DWORD base, FLOAT deviation, FLOAT extrusion,
                            int format, LPGLYPHMETRICSFLOAT metrics)
{
    OutlineCalls.push_back({first, count, base, deviation, extrusion, format});
    return RealOutlinesA(dc, first, count, base, deviation, extrusion, format, metrics);
}

// Points this program's import of opengl32's entry at the replacement;
// false when the program does not import it.
bool RedirectImport(const char* name, void* replacement, OutlinesProc* real)
{
    HMODULE gl = GetModuleHandleA("opengl32.dll");
    void* target = gl != nullptr ? reinterpret_cast<void*>(GetProcAddress(gl, name)) : nullptr;
    auto* image = reinterpret_cast<unsigned char*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image + directory.VirtualAddress);
         target != nullptr && module->Name != 0; ++module) {
        for (auto* slot = reinterpret_cast<void**>(image + module->FirstThunk); *slot != nullptr; ++slot) {
            if (*slot != target)
                continue;
            DWORD old = 0;
            VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
            *real = reinterpret_cast<OutlinesProc>(target);
            *slot = replacement;
            VirtualProtect(slot, sizeof *slot, old, &old);
            return true;
        }
    }
    return false;
}

// The font built anew for a message, its outline calls written down.
class OutlineFontMessage : public WglTest {
protected:
    void SetUp() override
    {
        static const bool redirected = RedirectImport("wglUseFontOutlinesA", reinterpret_cast<void*>(RecordOutlinesA),
                                                      &RealOutlinesA);
        ASSERT_TRUE(redirected);
        WglTest::SetUp();
    }

    struct Built {
        std::vector<OutlineCall> calls;
        std::vector<float> advances;
        unsigned int nextList;  // the first list name left free
        unsigned int line;      // the message's line list
    };

    Built Build(const char* utf8)
    {
        DeleteOutlineFont(font);
        OutlineCalls.clear();
        BuildOutlineFont(font, reinterpret_cast<FrameSurface*>(DeviceContext()), utf8, nullptr);
        Built built{OutlineCalls, {}, 0, font.Line.List};
        for (const OutlineGlyphMetrics& glyph : font.GlyphMetrics)
            built.advances.push_back(glyph.AdvanceX);
        const GLuint probe = glGenLists(1);
        glDeleteLists(probe, 1);
        built.nextList = probe - font.FontListBase;
        return built;
    }
};

TEST_F(OutlineFontBuilt, ListsAndAdvancesForCodesUpTo254)
{
    ASSERT_NE(font.FontListBase, 0u);
    EXPECT_TRUE(glIsList(font.FontListBase + 'A'));
    EXPECT_TRUE(glIsList(font.FontListBase + 0xE9));  // an ANSI letter above 127

    // Advances in em units: a letter is wider than nothing and narrower than
    // two ems; "W" is wider than "i".
    for (int code : {int('A'), int('W'), int('i'), int(' '), 0xE9}) {
        SCOPED_TRACE(code);
        EXPECT_GT(font.GlyphMetrics[code].AdvanceX, 0.05f);
        EXPECT_LT(font.GlyphMetrics[code].AdvanceX, 2.0f);
    }
    EXPECT_GT(font.GlyphMetrics['W'].AdvanceX, font.GlyphMetrics['i'].AdvanceX);
    EXPECT_GT(font.GlyphMetrics['A'].BlackBoxHeight, 0.3f);

    // Code 255 is reserved: no outline, no metrics.
    EXPECT_EQ(font.GlyphMetrics[255].AdvanceX, 0.0f);
    EXPECT_EQ(font.GlyphMetrics[255].BlackBoxWidth, 0.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OutlineFontBuilt, TheFaceIsABoldComicFace)
{
    // The font stays selected in the window's device context.
    char face[LF_FACESIZE] = {};
    GetTextFaceA(DeviceContext(), sizeof face, face);
    TEXTMETRICA metrics = {};
    ASSERT_TRUE(GetTextMetricsA(DeviceContext(), &metrics));
    EXPECT_GE(metrics.tmWeight, FW_BOLD);
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 12);
    EXPECT_NE(std::string(face).find("Comic"), std::string::npos) << face;
}

// A message all in Windows-1252 keeps the one narrow call for codes 0 to
// 254, the same lists and advances, and no line; one outside it is shaped
// into one line list of its own, with no wide outline call, the code lists
// and their font unchanged.
TEST_F(OutlineFontMessage, AWindows1252MessageMakesOnlyTheNarrowCall)
{
    const Built plain = Build("Starry Starry Night");
    ASSERT_EQ(plain.calls.size(), 1u);
    const OutlineCall narrow{0, 255, font.FontListBase, 0.0f, 0.35f, WGL_FONT_POLYGONS};
    EXPECT_EQ(plain.calls[0], narrow);
    EXPECT_EQ(plain.line, 0u);
    EXPECT_EQ(plain.nextList, unsigned(FontListCount));

    const struct {
        const char* utf8;
        bool shaped;
    } messages[] = {
        {"\xC6\x92 \xE2\x80\xA0 \xE2\x80\xA1 \xE2\x80\xB0 \xE2\x82\xAC", false},  // ƒ † ‡ ‰ €
        {"Caf\xC3\xA9 \xC3\xBF", false},                                                  // é, ÿ
        {"", false},
        {"\xD0\x9F\xD1\x80\xD0\xB8", true},                                               // Cyrillic
        {"\xE6\x98\x9F \xE2\x82\xAC", true},                                              // CJK, space, €
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.utf8);
        const Built built = Build(m.utf8);
        ASSERT_EQ(built.calls.size(), 1u);
        OutlineCall expected = narrow;
        expected.listBase = font.FontListBase;
        EXPECT_EQ(built.calls[0], expected);
        EXPECT_EQ(built.advances, plain.advances);
        if (m.shaped) {
            EXPECT_NE(built.line, 0u);
            EXPECT_EQ(built.nextList, unsigned(FontListCount) + 1);
        } else {
            EXPECT_EQ(built.line, 0u);
            EXPECT_EQ(built.nextList, unsigned(FontListCount));
        }
        char face[LF_FACESIZE] = {};
        GetTextFaceA(DeviceContext(), sizeof face, face);
        EXPECT_NE(std::string(face).find("Comic"), std::string::npos) << face;
    }
}

// The shaped line: every script drawn, in the order the Unicode rule gives.
class OutlineFontShaped : public WglTest {
protected:
    void TearDown() override
    {
        WglTest::TearDown();
    }

    ShapedLine Shape(const char* utf8)
    {
        ShapedLine line;
        EXPECT_TRUE(ShapeLine(DeviceContext(), L"Comic Sans MS", utf8, line)) << utf8;
        return line;
    }

    // The polygons the font's line list draws for the message, counted in
    // feedback mode: ink, whatever the window shows.
    int PolygonsDrawn(const char* utf8)
    {
        DeleteOutlineFont(font);
        BuildOutlineFont(font, reinterpret_cast<FrameSurface*>(DeviceContext()), utf8, nullptr);
        if (font.Line.List == 0)
            return -1;
        std::vector<GLfloat> feedback(1 << 20);
        glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
        glRenderMode(GL_FEEDBACK);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, font.Line.Width + 1, -1, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCallList(font.Line.List);
        const GLint values = glRenderMode(GL_RENDER);
        int polygons = 0;
        for (GLint i = 0; i < values;) {
            if (feedback[i] == GL_POLYGON_TOKEN) {
                const int points = static_cast<int>(feedback[i + 1]);
                ++polygons;
                i += 2 + points * 3;
            } else {
                ++i;  // no other token is made by filled solids
            }
        }
        return polygons;
    }

    // The glyph index the named face gives a character of the basic plane.
    WORD NominalGlyph(const std::string& face, wchar_t c)
    {
        std::wstring wide;
        for (unsigned char b : face)
            wide += static_cast<wchar_t>(b);  // the test's faces have ASCII names
        HFONT font = CreateFontW(-2048, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, wide.c_str());
        HGDIOBJ previous = SelectObject(DeviceContext(), font);
        WORD index = 0xFFFF;
        GetGlyphIndicesW(DeviceContext(), &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS);
        SelectObject(DeviceContext(), previous);
        DeleteObject(font);
        return index;
    }

    // The glyphs, left to right, that the line's own faces give the expected
    // characters one by one.
    std::vector<unsigned int> Expected(const ShapedLine& line, const wchar_t* visual)
    {
        std::vector<unsigned int> ids;
        for (std::size_t i = 0; visual[i] != 0 && i < line.Glyphs.size(); ++i)
            ids.push_back(NominalGlyph(line.Glyphs[i].FaceFile, visual[i]));
        return ids;
    }

    static std::vector<unsigned int> Ids(const ShapedLine& line)
    {
        std::vector<unsigned int> ids;
        for (const ShapedGlyph& glyph : line.Glyphs)
            ids.push_back(glyph.GlyphId);
        return ids;
    }

    bool AnyFaceHas(wchar_t c)
    {
        for (const std::wstring& face : InstalledOutlineFaces(DeviceContext())) {
            std::string narrow;
            for (wchar_t w : face)
                narrow += static_cast<char>(w < 128 ? w : '?');
            if (narrow.find('?') == std::string::npos && NominalGlyph(narrow, c) != 0xFFFF)
                return true;
        }
        return false;
    }
};

// Each character alone: its line list draws, the character shaped in a face
// that has it (not the missing glyph). Among them the kanji and kana the
// per-character outlines once left blank.
TEST_F(OutlineFontShaped, EveryCharacterAloneDraws)
{
    const char* const characters[] = {
        // Japanese kana and kanji
        "\xE6\x97\xA5", "\xE6\x9C\xAC", "\xE8\xAA\x9E", "\xE3\x81\xAE", "\xE3\x82\xB9", "\xE6\x98\x9F",
        "\xE7\xA9\xBA", "\xE5\xA4\x9C", "\xE3\x83\xAB", "\xE5\xB9\xB4", "\xE4\xBA\xAC", "\xE6\x9C\x88",
        "\xE3\x83\x86", "\xE3\x82\xAD", "\xE3\x83\x88", "\xE6\x9D\xB1", "\xE3\x83\x9F", "\xE3\x83\xBC",
        "\xE3\x81\x82",
        // Cyrillic, Greek
        "\xD0\x96", "\xD1\x8F", "\xD0\x81", "\xCE\xA9", "\xCE\xBB", "\xCF\x82",
        // Hebrew, Arabic
        "\xD7\xA9", "\xD7\x9D", "\xD8\xA8", "\xD8\xB9", "\xD9\x87",
        // beyond the basic plane: an emoji, a mathematical double-struck A
        "\xF0\x9F\x98\x80", "\xF0\x9D\x94\xB8",
    };
    for (const char* c : characters) {
        SCOPED_TRACE(c);
        const ShapedLine line = Shape(c);
        ASSERT_EQ(line.Glyphs.size(), 1u);
        EXPECT_NE(line.Glyphs[0].GlyphId, 0u);
        EXPECT_FALSE(line.Glyphs[0].Glyph.Mesh.Triangles.empty()) << "from " << line.Glyphs[0].FaceFile;
        EXPECT_GT(line.Width, 0.1);
        EXPECT_GT(PolygonsDrawn(c), 0);
    }
    // Devanagari where an installed face has it.
    if (AnyFaceHas(L'\x0915')) {
        EXPECT_GT(PolygonsDrawn("\xE0\xA4\x95"), 0);
    }
}

// A whole message: every character draws, none left out of the width.
TEST_F(OutlineFontShaped, AJapaneseMessageDrawsEveryCharacter)
{
    const char* message = "\xE6\x98\x9F\xE6\x9C\x88\xE5\xA4\x9C \xE3\x83\x9F\xE3\x83\xAB\xE3\x82\xAD\xE3\x83\xBC"
                          "\xE3\x82\xA6\xE3\x82\xA7\xE3\x82\xA4 2025\xE5\xB9\xB4";  // 星月夜 ミルキーウェイ 2025年
    const ShapedLine line = Shape(message);
    ASSERT_EQ(line.Glyphs.size(), 17u);
    for (std::size_t i = 0; i < line.Glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        const bool blank = i == 3 || i == 11;
        EXPECT_EQ(line.Glyphs[i].Glyph.Mesh.Triangles.empty(), blank) << line.Glyphs[i].FaceFile;
        if (i > 0) {
            EXPECT_GT(line.Glyphs[i].X, line.Glyphs[i - 1].X);
        }
    }
}

// Arabic joined into the face's contextual forms and set right to left.
TEST_F(OutlineFontShaped, ArabicTakesItsContextualForms)
{
    const ShapedLine line = Shape("\xD8\xA8\xD9\x8A\xD8\xAA");  // beh yeh teh
    ASSERT_EQ(line.Glyphs.size(), 3u);
    // final teh, medial yeh, initial beh, from the left
    const std::vector<unsigned int> expected = Expected(line, L"\xFE96\xFEF4\xFE91");
    for (unsigned int id : expected)
        ASSERT_NE(id, 0xFFFFu) << "the face " << line.Glyphs[0].FaceFile << " lacks a presentation form";
    EXPECT_EQ(Ids(line), expected);
}

// Hebrew with digits and Latin: each run in its own order, the line the way
// of its first letter.
TEST_F(OutlineFontShaped, HebrewWithDigitsAndLatinInOrder)
{
    const struct {
        const char* text;
        const wchar_t* visual;  // left to right
    } cases[] = {
        // "shana tova 2025!"
        {"\xD7\xA9\xD7\xA0\xD7\x94 \xD7\x98\xD7\x95\xD7\x91\xD7\x94 2025!",
         L"!2025 \x05D4\x05D1\x05D5\x05D8 \x05D4\x05E0\x05E9"},
        // "Orinthal shalom"
        {"Orinthal \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", L"Orinthal \x05DD\x05D5\x05DC\x05E9"},
        // digits first: "123 shalom olam"
        {"123 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",
         L"\x05DD\x05DC\x05D5\x05E2 \x05DD\x05D5\x05DC\x05E9 123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ShapedLine line = Shape(c.text);
        ASSERT_EQ(line.Glyphs.size(), std::wcslen(c.visual));
        EXPECT_EQ(Ids(line), Expected(line, c.visual));
        for (std::size_t i = 1; i < line.Glyphs.size(); ++i)
            EXPECT_GT(line.Glyphs[i].X, line.Glyphs[i - 1].X) << i;
    }
}

// A character beyond the basic plane between Latin letters comes from a
// face that has it, in its place.
TEST_F(OutlineFontShaped, CharactersBeyondTheBasicPlaneFallBack)
{
    const ShapedLine line = Shape("a\xF0\x9F\x98\x80" "b");
    ASSERT_EQ(line.Glyphs.size(), 3u);
    EXPECT_NE(line.Glyphs[1].FaceFile, line.Glyphs[0].FaceFile);
    EXPECT_FALSE(line.Glyphs[1].Glyph.Mesh.Triangles.empty());
    EXPECT_LT(line.Glyphs[0].X, line.Glyphs[1].X);
    EXPECT_LT(line.Glyphs[1].X, line.Glyphs[2].X);
    EXPECT_EQ(line.Glyphs[0].FaceFile, line.Glyphs[2].FaceFile);
}

// The ink's horizontal extent of a glyph on the line: from its left to its
// right edge, in em units.
std::pair<double, double> InkSpan(const ShapedGlyph& glyph)
{
    double left = 1e9, right = -1e9;
    for (const GlyphPoint& p : glyph.Glyph.Mesh.Triangles) {
        left = std::min(left, glyph.X + p.X);
        right = std::max(right, glyph.X + p.X);
    }
    return {left, right};
}

// Whether the mark's ink stands over the letter's: its middle within the
// letter's ink, not after it.
bool Over(const ShapedGlyph& mark, const ShapedGlyph& letter)
{
    const auto [markLeft, markRight] = InkSpan(mark);
    const auto [left, right] = InkSpan(letter);
    const double middle = (markLeft + markRight) / 2;
    return middle > left && middle < right;
}

// Accents typed as a letter and a combining mark come out as the face's own
// accented letters: the message is composed before it is shaped.
TEST_F(OutlineFontShaped, DecomposedAccentsAreTheFacesAccentedLetters)
{
    const struct {
        const char* text;
        const wchar_t* composed;
    } cases[] = {
        {"Cafe\xCC\x81 Zoe\xCC\x88 n\xCC\x83", L"Caf\x00E9 Zo\x00EB \x00F1"},
        // two marks on one letter, in either order: one composed letter
        {"a\xCC\x8A\xCC\x81 o\xCC\x9B\xCC\x83", L"\x01FB \x1EE1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ShapedLine line = Shape(c.text);
        ASSERT_EQ(line.Glyphs.size(), std::wcslen(c.composed));
        const std::vector<unsigned int> expected = Expected(line, c.composed);
        // Each from a face that has the composed letter (the text's face,
        // or a fallback for the rarer ones), as that face's own glyph.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NE(expected[i], 0xFFFFu) << i << " from " << line.Glyphs[i].FaceFile;
            EXPECT_EQ(line.Glyphs[i].GlyphId, expected[i]) << i;
        }
        for (std::size_t i = 1; i < line.Glyphs.size(); ++i)
            EXPECT_GT(line.Glyphs[i].X, line.Glyphs[i - 1].X) << i;
    }
    // The first case all in the text's face.
    const ShapedLine line = Shape(cases[0].text);
    for (const ShapedGlyph& glyph : line.Glyphs)
        EXPECT_EQ(glyph.FaceFile, line.Glyphs[0].FaceFile);
}

// A combining mark the text's face lacks (a dot below, which has no composed
// form with x or q) comes from a face that has it, as a letter would, and
// stands over its letter rather than after it; never the missing glyph.
TEST_F(OutlineFontShaped, AMarkTheFaceLacksComesFromAFallback)
{
    ASSERT_EQ(NominalGlyph("Comic Neue", L'\x0323'), 0xFFFFu) << "the text's face has the dot below after all";
    ASSERT_NE(NominalGlyph("Comic Neue", L'x'), 0xFFFFu);
    const ShapedLine line = Shape("x\xCC\xA3q\xCC\xA3");
    ASSERT_EQ(line.Glyphs.size(), 4u);
    for (std::size_t letter : {0u, 2u}) {
        SCOPED_TRACE(letter);
        const ShapedGlyph& mark = line.Glyphs[letter + 1];
        EXPECT_EQ(line.Glyphs[letter].GlyphId, NominalGlyph(line.Glyphs[letter].FaceFile, letter == 0 ? L'x' : L'q'));
        EXPECT_NE(mark.FaceFile, line.Glyphs[letter].FaceFile);
        EXPECT_EQ(mark.GlyphId, NominalGlyph(mark.FaceFile, L'\x0323')) << "from " << mark.FaceFile;
        EXPECT_FALSE(mark.Glyph.Mesh.Triangles.empty());
        EXPECT_TRUE(Over(mark, line.Glyphs[letter]))
            << "the dot from " << mark.FaceFile << " stands at " << InkSpan(mark).first << " to "
            << InkSpan(mark).second << ", its letter at " << InkSpan(line.Glyphs[letter]).first << " to "
            << InkSpan(line.Glyphs[letter]).second;
    }
    // The marks take no room of their own: q follows x as it would alone.
    EXPECT_LT(line.Glyphs[2].X, InkSpan(line.Glyphs[0]).second + 0.3);
    EXPECT_GT(PolygonsDrawn("x\xCC\xA3q\xCC\xA3"), 0);
}

// Arabic with its short vowels (harakat): the letters keep their joined
// forms and each mark, from the letters' face, stands over its letter.
TEST_F(OutlineFontShaped, ArabicHarakatStandOverTheirLetters)
{
    // beh fatha, yeh sukun, teh damma
    const ShapedLine line = Shape("\xD8\xA8\xD9\x8E\xD9\x8A\xD9\x92\xD8\xAA\xD9\x8F");
    ASSERT_EQ(line.Glyphs.size(), 6u);
    const std::string face = line.Glyphs[0].FaceFile;
    const struct {
        wchar_t letter, mark;
    } pairs[] = {{L'\xFE91', L'\x064E'}, {L'\xFEF4', L'\x0652'}, {L'\xFE96', L'\x064F'}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(static_cast<int>(pair.mark));
        const WORD letterId = NominalGlyph(face, pair.letter);
        const WORD markId = NominalGlyph(face, pair.mark);
        ASSERT_NE(letterId, 0xFFFF) << face << " lacks the letter's form";
        ASSERT_NE(markId, 0xFFFF) << face << " lacks the mark";
        const ShapedGlyph* letter = nullptr;
        const ShapedGlyph* mark = nullptr;
        for (const ShapedGlyph& glyph : line.Glyphs) {
            EXPECT_EQ(glyph.FaceFile, face);
            if (glyph.GlyphId == letterId)
                letter = &glyph;
            if (glyph.GlyphId == markId)
                mark = &glyph;
        }
        ASSERT_NE(letter, nullptr) << "the joined form is missing";
        ASSERT_NE(mark, nullptr) << "the mark is missing";
        EXPECT_FALSE(mark->Glyph.Mesh.Triangles.empty());
        EXPECT_TRUE(Over(*mark, *letter)) << "the mark stands beside its letter";
    }
}

// GDI's outline buffer, walked: a square and a spline come out as closed
// polylines; a buffer that lies about its sizes or holds an unknown curve
// ends the walk there, never reading past its end.
class NativeOutline : public ::testing::Test {
protected:
    static FIXED Fixed(double v)
    {
        const LONG raw = static_cast<LONG>(v * 65536.0);
        FIXED f;
        f.value = static_cast<short>(raw >> 16);
        f.fract = static_cast<WORD>(raw & 0xFFFF);
        return f;
    }

    // One polygon from (0, 0): a curve of the given type through the points.
    static std::vector<unsigned char> Polygon(WORD type, std::vector<std::pair<double, double>> points)
    {
        const size_t curveBytes = offsetof(TTPOLYCURVE, apfx) + points.size() * sizeof(POINTFX);
        std::vector<unsigned char> buffer(sizeof(TTPOLYGONHEADER) + curveBytes);
        TTPOLYGONHEADER header{};
        header.cb = static_cast<DWORD>(buffer.size());
        header.dwType = TT_POLYGON_TYPE;
        header.pfxStart = POINTFX{Fixed(0), Fixed(0)};
        std::memcpy(buffer.data(), &header, sizeof header);
        unsigned char* curve = buffer.data() + sizeof header;
        const WORD count = static_cast<WORD>(points.size());
        std::memcpy(curve, &type, sizeof type);
        std::memcpy(curve + sizeof type, &count, sizeof count);
        for (size_t i = 0; i < points.size(); ++i) {
            const POINTFX p{Fixed(points[i].first), Fixed(points[i].second)};
            std::memcpy(curve + offsetof(TTPOLYCURVE, apfx) + i * sizeof p, &p, sizeof p);
        }
        return buffer;
    }

    static GlyphContours Walk(const std::vector<unsigned char>& buffer, size_t size)
    {
        return WalkNativeOutline(buffer.data(), static_cast<DWORD>(size), 1);
    }
};

TEST_F(NativeOutline, WalksLinesAndSplines)
{
    const auto square = Polygon(TT_PRIM_LINE, {{1, 0}, {1, 1}, {0, 1}, {0, 0}});
    GlyphContours contours = Walk(square, square.size());
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0].size(), 4u);  // the closing point is not repeated

    // A quadratic B-spline: two control points, an implied point on the
    // curve between them, ending at (0, 1).
    const auto spline = Polygon(TT_PRIM_QSPLINE, {{1, 0}, {1, 1}, {0, 1}});
    contours = Walk(spline, spline.size());
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_GT(contours[0].size(), 8u);
    bool passesTheImpliedPoint = false;
    for (const GlyphPoint& p : contours[0]) {
        EXPECT_GE(p.X, -1e-9);
        EXPECT_LE(p.X, 1 + 1e-9);
        EXPECT_GE(p.Y, -1e-9);
        EXPECT_LE(p.Y, 1 + 1e-9);
        passesTheImpliedPoint = passesTheImpliedPoint || (p.X == 1 && p.Y == 0.5);
    }
    EXPECT_TRUE(passesTheImpliedPoint);

    // Two polygons in a row: two contours.
    std::vector<unsigned char> two = square;
    two.insert(two.end(), square.begin(), square.end());
    EXPECT_EQ(Walk(two, two.size()).size(), 2u);
}

TEST_F(NativeOutline, DamagedBuffersEndTheWalk)
{
    const auto square = Polygon(TT_PRIM_LINE, {{1, 0}, {1, 1}, {0, 1}});
    const struct {
        const char* name;
        size_t offset;  // where the damage is written
        DWORD value;
        size_t size;    // bytes handed over
        size_t contours;
    } cases[] = {
        {"whole", 0, static_cast<DWORD>(square.size()), square.size(), 1},
        {"cut short", 0, static_cast<DWORD>(square.size()), square.size() - 2, 0},
        {"no room for a header", 0, static_cast<DWORD>(square.size()), sizeof(TTPOLYGONHEADER) - 1, 0},
        {"polygon longer than the buffer", 0, static_cast<DWORD>(square.size() + 64), square.size(), 0},
        {"polygon shorter than its header", 0, 4, square.size(), 0},
        {"not a polygon", offsetof(TTPOLYGONHEADER, dwType), 7, square.size(), 0},
        {"more points than there are", sizeof(TTPOLYGONHEADER), (1000u << 16) | TT_PRIM_LINE, square.size(), 0},
        {"an unknown curve", sizeof(TTPOLYGONHEADER), (3u << 16) | 9, square.size(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> buffer = square;
        if (c.offset == 0) {
            std::memcpy(buffer.data(), &c.value, sizeof c.value);  // the polygon's size
        } else {
            std::memcpy(buffer.data() + c.offset, &c.value, sizeof c.value);
        }
        // Handed over in a buffer of exactly that size, so a read past it
        // would leave the allocation.
        std::vector<unsigned char> exact(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(c.size));
        EXPECT_EQ(WalkNativeOutline(exact.data(), static_cast<DWORD>(exact.size()), 1).size(), c.contours);
    }
}

}  // namespace
