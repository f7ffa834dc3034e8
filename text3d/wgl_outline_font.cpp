// The flying text's glyphs on Windows: the TrueType outlines of the font,
// filled and extruded by WGL into one display list per character code, and
// for a message outside Windows-1252 a shaped line of its own.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "gl/gl_api.h"
#include "text3d/outline_font.h"
#include "text3d/shaped_line.h"
#include "text3d/win32_shaped_text.h"
#include "util/cp1252.h"

namespace {

// Codes 0 to 254 get outlines; the list for 255 stays empty and its metrics 0.
constexpr DWORD OutlinedCodes = 255;

// The text's face, for the narrow code lists and the shaped line alike.
#define TextFace "Comic Sans MS"

// A message with characters outside Windows-1252: shaped into one line
// list of its own (text3d/win32_shaped_text.h). The code lists' font stays
// selected.
void BuildFlyingLine(HDC dc, const char* utf8, OutlineFont& font)
{
    std::string bytes;
    if (utf8 == nullptr || Utf8ToExactCp1252(utf8, &bytes) || font.FontListBase == 0)
        return;
    auto line = std::make_unique<ShapedLine>();
    if (ShapeLine(dc, L"" TextFace, utf8, *line))
        font.Line = CompileFlyingLine(*line, utf8);
}

}  // namespace

void BuildOutlineFont(OutlineFont& outline, FrameSurface* surface, const char* message, const PreparedOutlineFont*)
{
    HDC dc = reinterpret_cast<HDC>(surface);
    outline.FontListBase = glGenLists(FontListCount);

    HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             TextFace);
    // The font stays selected in the window's device context for its lifetime.
    SelectObject(dc, font);

    GLYPHMETRICSFLOAT metrics[FontListCount] = {};
    wglUseFontOutlinesA(dc, 0, OutlinedCodes, outline.FontListBase, 0.0f, ExtrusionDepth, WGL_FONT_POLYGONS, metrics);
    for (int code = 0; code < FontListCount; ++code) {
        const GLYPHMETRICSFLOAT& from = metrics[code];
        outline.GlyphMetrics[code] = OutlineGlyphMetrics{from.gmfBlackBoxX,         from.gmfBlackBoxY,
                                                 from.gmfptGlyphOrigin.x,   from.gmfptGlyphOrigin.y,
                                                 from.gmfCellIncX,          from.gmfCellIncY};
    }
    BuildFlyingLine(dc, message != nullptr ? message : "", outline);
}
