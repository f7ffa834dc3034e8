// The flying text's glyphs on Windows: the TrueType outlines of the font,
// filled and extruded by WGL into one display list per character code, and
// for a message outside Windows-1252 a line of its own characters.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/gl_api.h"
#include "text3d/outline_font.h"
#include "util/cp1252.h"

namespace {

// Codes 0 to 254 get outlines; the list for 255 stays empty and its metrics 0.
constexpr DWORD OutlinedCodes = 255;
constexpr FLOAT Extrusion = 0.35f;

// The message's font: the text's face with every character set, bold, 12
// units high, as the code lists' font.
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

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM faces)
{
    // Outline faces only, and not their vertical twins ("@MS Gothic").
    if ((type & TRUETYPE_FONTTYPE) != 0 && font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<std::wstring>*>(faces)->push_back(font->lfFaceName);
    return 1;
}

// The installed outline faces, each once, in the system's order.
std::vector<std::wstring> InstalledFaces(HDC dc)
{
    std::vector<std::wstring> faces;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &wanted, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    std::vector<std::wstring> unique;
    for (const std::wstring& face : faces) {
        bool seen = false;
        for (const std::wstring& other : unique)
            seen = seen || other == face;
        if (!seen)
            unique.push_back(face);
    }
    return unique;
}

bool RightToLeftLetter(wchar_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool LeftToRightLetter(wchar_t c)
{
    return IsCharAlphaW(c) && !RightToLeftLetter(c);
}

// A message with characters outside Windows-1252: one list per character,
// outlined by wglUseFontOutlinesW in "Comic Sans MS" or, where that lacks
// the character, the first installed face that has it; and a line list that
// calls them in order (the reverse order when the first letter is Hebrew or
// Arabic). The code lists' font is selected again at the end.
void BuildFlyingLine(HDC dc, HFONT codeFont, const char* utf8, FlyingLineList& line)
{
    std::string bytes;
    if (utf8 == nullptr || Utf8ToExactCp1252(utf8, &bytes))
        return;
    const int length = static_cast<int>(std::strlen(utf8));
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, length, nullptr, 0);
    std::wstring text(size > 0 ? static_cast<size_t>(size) : 0, L'\0');
    if (size <= 0 || MultiByteToWideChar(CP_UTF8, 0, utf8, length, text.data(), size) != size)
        return;

    const GLuint base = glGenLists(static_cast<GLsizei>(text.size() + 1));
    if (base == 0)
        return;
    HFONT comic = MessageFont(L"Comic Sans MS");
    std::vector<std::wstring> faces;
    bool facesRead = false;
    std::vector<HFONT> fallbacks;  // made as they are needed, kept for the DC's life
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;  // outside the basic plane: no outline to be had
        HFONT font = comic;
        if (!HasGlyph(dc, comic, c)) {
            if (!facesRead) {
                faces = InstalledFaces(dc);
                facesRead = true;
            }
            for (const std::wstring& face : faces) {
                HFONT candidate = MessageFont(face.c_str());
                if (HasGlyph(dc, candidate, c)) {
                    font = candidate;
                    fallbacks.push_back(candidate);
                    break;
                }
                DeleteObject(candidate);
            }
        }
        SelectObject(dc, font);
        GLYPHMETRICSFLOAT metrics{};
        if (wglUseFontOutlinesW(dc, c, 1, base + 1 + static_cast<GLuint>(i), 0.0f, Extrusion, WGL_FONT_POLYGONS,
                                &metrics))
            width += metrics.gmfCellIncX;
    }
    SelectObject(dc, codeFont);

    bool rightToLeft = false;
    for (wchar_t c : text) {
        if (RightToLeftLetter(c) || LeftToRightLetter(c)) {
            rightToLeft = RightToLeftLetter(c);
            break;
        }
    }
    glNewList(base, GL_COMPILE);
    for (size_t k = 0; k < text.size(); ++k) {
        const size_t i = rightToLeft ? text.size() - 1 - k : k;
        glCallList(base + 1 + static_cast<GLuint>(i));
    }
    glEndList();
    line.List = base;
    line.ListCount = static_cast<int>(text.size() + 1);
    line.Width = width;
    line.Text = utf8;
}

}  // namespace

void BuildOutlineFont(OutlineFont& outline, FrameSurface* surface, const char* message, const PreparedOutlineFont*)
{
    HDC dc = reinterpret_cast<HDC>(surface);
    outline.ListBase = glGenLists(FontListCount);

    HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             "Comic Sans MS");
    // The font stays selected in the window's device context for its lifetime.
    SelectObject(dc, font);

    GLYPHMETRICSFLOAT metrics[FontListCount] = {};
    wglUseFontOutlinesA(dc, 0, OutlinedCodes, outline.ListBase, 0.0f, Extrusion, WGL_FONT_POLYGONS, metrics);
    for (int code = 0; code < FontListCount; ++code) {
        const GLYPHMETRICSFLOAT& from = metrics[code];
        outline.Glyphs[code] = OutlineGlyphMetrics{from.gmfBlackBoxX,         from.gmfBlackBoxY,
                                                 from.gmfptGlyphOrigin.x,   from.gmfptGlyphOrigin.y,
                                                 from.gmfCellIncX,          from.gmfCellIncY};
    }
    BuildFlyingLine(dc, font, message != nullptr ? message : "", outline.Line);
}
