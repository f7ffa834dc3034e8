// Time to build the flying text's lists for a 69-character message outside
// Windows-1252, two ways, interleaved round by round in one GL context:
// the shaped line (Uniscribe, GDI outlines, our flattening, tessellation and
// list) as the module builds it, and one wglUseFontOutlinesW list per
// character with the same choice of face per character, as it was built
// before. Run under Wine (or Windows) with a display:
//   win32_text_lists_bench.exe [rounds]
// Prints each way's median and fastest build in milliseconds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl/gl_api.h"
#include "text3d/shaped_line.h"
#include "text3d/win32_shaped_text.h"
#include "shell/win32/win32_gl_context.h"

namespace {

// 星月夜 ミルキーウェイ 2025年 Привет, звёзды! שלום עולם 12 مرحبا بالعالم Γειά σου
const char Message[] = "星月夜 ミルキーウェイ 2025年 Привет, звёзды! שלום עולם 12 مرحبا بالعالم Γειά σου";

HFONT MessageFont(const wchar_t* face)
{
    return CreateFontW(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

bool HasGlyph(HDC dc, HFONT font, wchar_t c)
{
    SelectObject(dc, font);
    WORD index = 0xFFFF;
    return GetGlyphIndicesW(dc, &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
}

// One list per character, the text's face or the first installed face with
// the character, and a line list calling them: the former way.
void BuildPerCharacter(HDC dc, const std::wstring& text)
{
    const GLuint base = glGenLists(static_cast<GLsizei>(text.size() + 1));
    HFONT comic = MessageFont(L"Comic Sans MS");
    std::vector<std::wstring> faces;
    bool facesRead = false;
    std::vector<HFONT> made{comic};
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        HFONT font = comic;
        if (!HasGlyph(dc, comic, c)) {
            if (!facesRead) {
                faces = InstalledOutlineFaces(dc);
                facesRead = true;
            }
            for (const std::wstring& face : faces) {
                HFONT candidate = MessageFont(face.c_str());
                made.push_back(candidate);
                if (HasGlyph(dc, candidate, c)) {
                    font = candidate;
                    break;
                }
            }
        }
        SelectObject(dc, font);
        GLYPHMETRICSFLOAT metrics{};
        wglUseFontOutlinesW(dc, c, 1, base + 1 + static_cast<GLuint>(i), 0.0f, ExtrusionDepth, WGL_FONT_POLYGONS,
                            &metrics);
    }
    glNewList(base, GL_COMPILE);
    for (size_t i = 0; i < text.size(); ++i)
        glCallList(base + 1 + static_cast<GLuint>(i));
    glEndList();
    glFinish();
    glDeleteLists(base, static_cast<GLsizei>(text.size() + 1));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (HFONT font : made)
        DeleteObject(font);
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The shaped build's two halves: shaping with the outlines read and
// tessellated, and compiling the list.
std::vector<double> ShapingTimes, CompilingTimes;

void BuildShaped(HDC dc)
{
    LARGE_INTEGER start, shaped, compiled;
    QueryPerformanceCounter(&start);
    ShapedLine line;
    ShapeLine(dc, L"Comic Sans MS", Message, line);
    QueryPerformanceCounter(&shaped);
    const FlyingLineList list = CompileFlyingLine(line, Message);
    glFinish();
    QueryPerformanceCounter(&compiled);
    glDeleteLists(list.List, 1);
    ShapingTimes.push_back(Milliseconds(start, shaped));
    CompilingTimes.push_back(Milliseconds(shaped, compiled));
}

void Report(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.1f ms, fastest %.1f ms, slowest %.1f ms (%zu builds)\n", name,
                times[times.size() / 2], times.front(), times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    WNDCLASSA description = {};
    description.style = CS_OWNDC;
    description.lpfnWndProc = DefWindowProcA;
    description.hInstance = GetModuleHandleA(nullptr);
    description.lpszClassName = "OrinthalBenchWindow";
    RegisterClassA(&description);
    HWND window = CreateWindowA("OrinthalBenchWindow", "bench", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    HDC dc = nullptr;
    HGLRC rc = nullptr;
    CreateGLContext(window, dc, rc, 24);  // the text's depth buffer
    if (rc == nullptr) {
        std::fprintf(stderr, "no GL context: is DISPLAY set?\n");
        return 1;
    }
    const int size = MultiByteToWideChar(CP_UTF8, 0, Message, -1, nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Message, -1, text.data(), size);
    text.resize(static_cast<size_t>(size - 1));

    // One build of each, not counted: the faces' first reading.
    BuildPerCharacter(dc, text);
    BuildShaped(dc);
    std::vector<double> perCharacter, shaped;
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            const bool shapedFirst = round % 2 == 1;
            const bool doShaped = (which == 0) == shapedFirst;
            LARGE_INTEGER from, to;
            QueryPerformanceCounter(&from);
            if (doShaped)
                BuildShaped(dc);
            else
                BuildPerCharacter(dc, text);
            QueryPerformanceCounter(&to);
            (doShaped ? shaped : perCharacter).push_back(Milliseconds(from, to));
        }
    }
    std::printf("message of %zu characters\n", text.size());
    Report("per character, wglUseFontOutlinesW", perCharacter);
    Report("shaped line, Uniscribe + GDI outlines", shaped);
    Report("  of which shaping, with the outlines read and tessellated", ShapingTimes);
    Report("  of which compiling the list", CompilingTimes);
    DestroyGLContext(window, dc, rc);
    DestroyWindow(window);
    return 0;
}
