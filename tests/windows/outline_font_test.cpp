// The flying text's outline font, built on the window's device context as
// the saver builds it right after making its context.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/gl_api.h"
#include "text3d/outline_font.h"
#include "settings/settings_store.h"
#include "wgl_test_window.h"

namespace {

using OutlineFontBuilt = WglTest;

// The outline calls the font makes, seen through this program's import
// table: each call is passed on to opengl32 and written down.
struct OutlineCall {
    bool wide;
    DWORD first, count, listBase;
    FLOAT deviation, extrusion;
    int format;
    bool operator==(const OutlineCall&) const = default;
};
std::vector<OutlineCall> OutlineCalls;

using OutlinesProc = BOOL(WINAPI*)(HDC, DWORD, DWORD, DWORD, FLOAT, FLOAT, int, LPGLYPHMETRICSFLOAT);
OutlinesProc RealOutlinesA = nullptr;
OutlinesProc RealOutlinesW = nullptr;

BOOL WINAPI RecordOutlinesA(HDC dc, DWORD first, DWORD count, DWORD base, FLOAT deviation, FLOAT extrusion,
                            int format, LPGLYPHMETRICSFLOAT metrics)
{
    OutlineCalls.push_back({false, first, count, base, deviation, extrusion, format});
    return RealOutlinesA(dc, first, count, base, deviation, extrusion, format, metrics);
}

BOOL WINAPI RecordOutlinesW(HDC dc, DWORD first, DWORD count, DWORD base, FLOAT deviation, FLOAT extrusion,
                            int format, LPGLYPHMETRICSFLOAT metrics)
{
    OutlineCalls.push_back({true, first, count, base, deviation, extrusion, format});
    return RealOutlinesW(dc, first, count, base, deviation, extrusion, format, metrics);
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
                                                      &RealOutlinesA) &&
                                       RedirectImport("wglUseFontOutlinesW", reinterpret_cast<void*>(RecordOutlinesW),
                                                      &RealOutlinesW);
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
        for (const OutlineGlyphMetrics& glyph : font.Glyphs)
            built.advances.push_back(glyph.AdvanceX);
        const GLuint probe = glGenLists(1);
        glDeleteLists(probe, 1);
        built.nextList = probe - font.ListBase;
        return built;
    }
};

TEST_F(OutlineFontBuilt, ListsAndAdvancesForCodesUpTo254)
{
    ASSERT_NE(font.ListBase, 0u);
    EXPECT_TRUE(glIsList(font.ListBase + 'A'));
    EXPECT_TRUE(glIsList(font.ListBase + 0xE9));  // an ANSI letter above 127

    // Advances in em units: a letter is wider than nothing and narrower than
    // two ems; "W" is wider than "i".
    for (int code : {int('A'), int('W'), int('i'), int(' '), 0xE9}) {
        SCOPED_TRACE(code);
        EXPECT_GT(font.Glyphs[code].AdvanceX, 0.05f);
        EXPECT_LT(font.Glyphs[code].AdvanceX, 2.0f);
    }
    EXPECT_GT(font.Glyphs['W'].AdvanceX, font.Glyphs['i'].AdvanceX);
    EXPECT_GT(font.Glyphs['A'].BlackBoxHeight, 0.3f);

    // Code 255 is reserved: no outline, no metrics.
    EXPECT_EQ(font.Glyphs[255].AdvanceX, 0.0f);
    EXPECT_EQ(font.Glyphs[255].BlackBoxWidth, 0.0f);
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
// 254, the same lists and advances, and no wide call; one outside it adds a
// wide call per character and a line of its own, the code lists unchanged.
TEST_F(OutlineFontMessage, AWindows1252MessageMakesOnlyTheNarrowCall)
{
    const Built plain = Build("Starry Starry Night");
    ASSERT_EQ(plain.calls.size(), 1u);
    const OutlineCall narrow{false, 0, 255, font.ListBase, 0.0f, 0.35f, WGL_FONT_POLYGONS};
    EXPECT_EQ(plain.calls[0], narrow);
    EXPECT_EQ(plain.line, 0u);
    EXPECT_EQ(plain.nextList, unsigned(FontListCount));

    const struct {
        const char* utf8;
        size_t wideCalls;
    } messages[] = {
        {"\xC6\x92 \xE2\x80\xA0 \xE2\x80\xA1 \xE2\x80\xB0 \xE2\x82\xAC", 0},  // ƒ † ‡ ‰ €
        {"Caf\xC3\xA9 \xC3\xBF", 0},                                                  // é, ÿ
        {"", 0},
        {"\xD0\x9F\xD1\x80\xD0\xB8", 3},                                               // Cyrillic
        {"\xE6\x98\x9F \xE2\x82\xAC", 3},                                              // CJK, space, €
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.utf8);
        const Built built = Build(m.utf8);
        ASSERT_GE(built.calls.size(), 1u);
        OutlineCall expected = narrow;
        expected.listBase = font.ListBase;
        EXPECT_EQ(built.calls[0], expected);
        EXPECT_EQ(built.advances, plain.advances);
        size_t wide = 0;
        for (const OutlineCall& call : built.calls)
            wide += call.wide ? 1 : 0;
        EXPECT_EQ(wide, m.wideCalls);
        EXPECT_EQ(built.calls.size(), 1 + m.wideCalls);
        if (m.wideCalls == 0) {
            EXPECT_EQ(built.line, 0u);
            EXPECT_EQ(built.nextList, unsigned(FontListCount));
        } else {
            EXPECT_NE(built.line, 0u);
        }
    }
}

}  // namespace
