#include "render/linux_outline_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "gl/gl_api.h"
#include "render/glyph_extrusion.h"
#include "render/outline_font.h"
#include "texture/hand_off.h"

namespace {

constexpr int BuiltGlyphs = 255;      // codes 0 to 254; 255 stays empty
constexpr float ExtrusionDepth = 0.35f;
// Largest distance, in em, between a curve and the segments that stand for
// it. The text is never nearer than 10 units, where an em is about 187 pixels
// of a 2160-line screen, so this is under a fifth of a pixel there (a tenth
// at 1080 lines). Every point costs six vertices in its list, and compiling
// the lists is most of the font's start-up time: a finer tolerance buys no
// visible change for a third more vertices.
constexpr double CurveTolerance = 0.001;
constexpr int MaxCurveSegments = 64;

// 0x80 to 0x9F; the rest of the code page matches Unicode's first 256.
constexpr unsigned short Windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Reads the first face fontconfig matches for family + bold; accepts it only
// when it is scalable and, if requireFamily, really is that family (fontconfig
// otherwise answers with its nearest substitute).
std::string MatchFace(const char* family, bool requireFamily, int* faceIndex)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return {};
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    std::string file;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        bool familyOk = !requireFamily;
        FcChar8* found = nullptr;
        for (int i = 0; !familyOk && FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i) {
            familyOk = strcasecmp(reinterpret_cast<const char*>(found), family) == 0;
        }
        FcBool outline = FcFalse;
        FcChar8* path = nullptr;
        int index = 0;
        if (familyOk && FcPatternGetBool(match, FC_OUTLINE, 0, &outline) == FcResultMatch && outline &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            file = reinterpret_cast<const char*>(path);
            *faceIndex = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// Collects a glyph's outline as closed polylines in em units, with the curves
// flattened.
struct OutlineWalk {
    GlyphContours Contours;
    double Scale;      // 1 / units per em
    double Tolerance;  // CurveTolerance in font units
    FT_Vector Last;
};

void AddPoint(OutlineWalk& walk, double x, double y)
{
    auto& contour = walk.Contours.back();
    const GlyphPoint point{ x * walk.Scale, y * walk.Scale };
    if (!contour.empty() && contour.back().X == point.X && contour.back().Y == point.Y) {
        return;
    }
    contour.push_back(point);
}

int MoveTo(const FT_Vector* to, void* user)
{
    auto& walk = *static_cast<OutlineWalk*>(user);
    walk.Contours.emplace_back();
    AddPoint(walk, to->x, to->y);
    walk.Last = *to;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto& walk = *static_cast<OutlineWalk*>(user);
    AddPoint(walk, to->x, to->y);
    walk.Last = *to;
    return 0;
}

// Segments enough that a chord never strays further than the tolerance from
// the curve: the distance is at most |B''| / (8 n^2).
int SegmentsFor(double secondDifference, double factor, double tolerance)
{
    const double n = std::ceil(std::sqrt(secondDifference * factor / tolerance));
    return std::clamp(static_cast<int>(n), 1, MaxCurveSegments);
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& walk = *static_cast<OutlineWalk*>(user);
    const double x0 = walk.Last.x, y0 = walk.Last.y;
    const double x1 = control->x, y1 = control->y;
    const double x2 = to->x, y2 = to->y;
    const double d = std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2);
    const int n = SegmentsFor(d, 0.25, walk.Tolerance);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        AddPoint(walk, u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
    }
    walk.Last = *to;
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto& walk = *static_cast<OutlineWalk*>(user);
    const double x0 = walk.Last.x, y0 = walk.Last.y;
    const double x1 = control1->x, y1 = control1->y;
    const double x2 = control2->x, y2 = control2->y;
    const double x3 = to->x, y3 = to->y;
    const double d = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                              std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
    const int n = SegmentsFor(d, 0.75, walk.Tolerance);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        AddPoint(walk, a * x0 + b * x1 + c * x2 + e * x3, a * y0 + b * y1 + c * y2 + e * y3);
    }
    walk.Last = *to;
    return 0;
}

// No exception may pass through FreeType (C code): an outline callback that
// runs out of memory ends the walk with an error, and the glyph is empty.
template <auto Callback>
struct Guarded;
template <typename... Args, int (*Callback)(Args...)>
struct Guarded<Callback> {
    static int Call(Args... args) noexcept
    {
        try {
            return Callback(args...);
        } catch (const std::bad_alloc&) {
            return FT_Err_Out_Of_Memory;
        }
    }
};

// Drops the closing point that repeats the first, and contours too small to
// enclose anything.
void TidyContours(GlyphContours& contours)
{
    for (auto& contour : contours) {
        while (contour.size() > 1 && contour.back().X == contour.front().X && contour.back().Y == contour.front().Y) {
            contour.pop_back();
        }
    }
    std::erase_if(contours, [](const std::vector<GlyphPoint>& contour) { return contour.size() < 3; });
}

// The solid and metrics of one glyph of face, in the face's em units.
void PrepareGlyph(FT_Face face, FT_UInt glyphIndex, PreparedGlyph& glyph)
{
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return;
    }
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE && slot->format != FT_GLYPH_FORMAT_COMPOSITE) {
        return;
    }

    const double scale = 1.0 / face->units_per_EM;
    OutlineWalk walk;
    walk.Scale = scale;
    walk.Tolerance = CurveTolerance * face->units_per_EM;
    walk.Last = FT_Vector{ 0, 0 };
    FT_Outline_Funcs funcs{};
    funcs.move_to = Guarded<MoveTo>::Call;
    funcs.line_to = Guarded<LineTo>::Call;
    funcs.conic_to = Guarded<ConicTo>::Call;
    funcs.cubic_to = Guarded<CubicTo>::Call;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0) {
        if (FT_Outline_Decompose(&slot->outline, &funcs, &walk) != 0) {
            walk.Contours.clear();
        }
    }
    TidyContours(walk.Contours);

    if (!TessellateGlyph(walk.Contours, glyph.Mesh)) {
        glyph.Mesh = GlyphMesh{};
    }
    const float advance = static_cast<float>(slot->metrics.horiAdvance * scale);
    glyph.Present = true;
    glyph.Metrics.gmfBlackBoxX = static_cast<float>(slot->metrics.width * scale);
    glyph.Metrics.gmfBlackBoxY = static_cast<float>(slot->metrics.height * scale);
    glyph.Metrics.gmfptGlyphOriginX = static_cast<float>(slot->metrics.horiBearingX * scale);
    glyph.Metrics.gmfptGlyphOriginY = static_cast<float>(slot->metrics.horiBearingY * scale);
    glyph.Metrics.gmfCellIncX = advance;
    glyph.Metrics.gmfCellIncY = 0;
}

bool UsableFace(FT_Face face)
{
    return FT_IS_SCALABLE(face) && face->units_per_EM > 0 && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
}

// Faces that fill in characters the text's face lacks, opened once each.
struct FallbackFaces {
    FT_Library Library = nullptr;
    std::string Family;  // the text face's family, which fontconfig ranks by
    std::vector<std::pair<std::string, FT_Face>> Open;  // "file:index"

    ~FallbackFaces()
    {
        for (auto& entry : Open) {
            if (entry.second != nullptr) {
                FT_Done_Face(entry.second);
            }
        }
    }

    FT_Face Opened(const char* file, int index)
    {
        const std::string key = std::string(file) + ":" + std::to_string(index);
        for (auto& entry : Open) {
            if (entry.first == key) {
                return entry.second;
            }
        }
        FT_Face face = nullptr;
        if (FT_New_Face(Library, file, index, &face) != 0) {
            face = nullptr;
        } else if (!UsableFace(face)) {
            FT_Done_Face(face);
            face = nullptr;
        }
        Open.emplace_back(key, face);
        return face;
    }

    // The first bold outline face in fontconfig's order for the text's
    // family that has a glyph for character; null when none has.
    FT_Face For(unsigned int character, FT_UInt* glyphIndex)
    {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        FT_Face found = nullptr;
        if (pattern != nullptr && wanted != nullptr && FcCharSetAddChar(wanted, character)) {
            if (!Family.empty()) {
                FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
            }
            FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
            FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
            FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
            for (int i = 0; sorted != nullptr && i < sorted->nfont && found == nullptr; ++i) {
                FcPattern* candidate = sorted->fonts[i];
                FcCharSet* covers = nullptr;
                FcBool outline = FcFalse;
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &covers) != FcResultMatch ||
                    !FcCharSetHasChar(covers, character) ||
                    FcPatternGetBool(candidate, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline ||
                    FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) {
                    continue;
                }
                FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
                FT_Face face = Opened(reinterpret_cast<const char*>(file), index);
                if (face != nullptr) {
                    *glyphIndex = FT_Get_Char_Index(face, character);
                    if (*glyphIndex != 0) {
                        found = face;
                    }
                }
            }
            if (sorted != nullptr) {
                FcFontSetDestroy(sorted);
            }
        }
        if (wanted != nullptr) {
            FcCharSetDestroy(wanted);
        }
        if (pattern != nullptr) {
            FcPatternDestroy(pattern);
        }
        return found;
    }
};

// Whether a code stands for a character the text can show (the printable
// ASCII range and the assigned upper half), so a face lacking it is worth a
// fallback.
bool Printable(unsigned char code, unsigned int character)
{
    return character != 0 && code >= 32 && code != 127;
}

// Compiles one code's list from its prepared glyph and fills its metrics; a
// code without a glyph keeps an empty list and zero metrics.
void EmitGlyph(const PreparedGlyph& glyph, int code)
{
    if (!glyph.Present) {
        return;
    }
    glNewList(FontListBase + code, GL_COMPILE);
    EmitExtrudedGlyph(glyph.Mesh, ExtrusionDepth);
    glTranslatef(glyph.Metrics.gmfCellIncX, 0, 0);
    glEndList();
    GlyphMetrics[code] = glyph.Metrics;
}

// The font built ahead on another thread, handed over when the context is made.
HandOff<std::unique_ptr<PreparedOutlineFont>> AheadFont;

}  // namespace

unsigned int Windows1252ToUnicode(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F) {
        return Windows1252High[code - 0x80];
    }
    return code;
}

std::string FindOutlineFontFile(int* faceIndex)
{
    int index = 0;
    std::string file = MatchFace("Comic Sans MS", true, &index);
    if (file.empty()) {
        // The same hand-lettered look, freely licensed.
        file = MatchFace("Comic Neue", true, &index);
    }
    if (file.empty()) {
        file = MatchFace("sans-serif", false, &index);
    }
    if (faceIndex != nullptr) {
        *faceIndex = file.empty() ? 0 : index;
    }
    return file;
}

bool PrepareOutlineFontFromFile(const char* path, int faceIndex, PreparedOutlineFont& font)
{
    font = PreparedOutlineFont{};
    if (path == nullptr) {
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, faceIndex, &face) == 0) {
        if (UsableFace(face)) {
            FallbackFaces fallbacks;
            fallbacks.Library = library;
            if (face->family_name != nullptr) {
                fallbacks.Family = face->family_name;
            }
            for (int code = 0; code < BuiltGlyphs; ++code) {
                const unsigned char byte = static_cast<unsigned char>(code);
                const unsigned int character = Windows1252ToUnicode(byte);
                if (character == 0) {
                    continue;
                }
                FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
                FT_Face source = face;
                if (glyphIndex == 0 && Printable(byte, character)) {
                    source = fallbacks.For(character, &glyphIndex);
                }
                if (source != nullptr && glyphIndex != 0) {
                    PrepareGlyph(source, glyphIndex, font.Glyphs[code]);
                }
            }
            font.Readable = true;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return font.Readable;
}

void PrepareOutlineFont(PreparedOutlineFont& font)
{
    int faceIndex = 0;
    const std::string file = FindOutlineFontFile(&faceIndex);
    font = PreparedOutlineFont{};
    if (!file.empty()) {
        PrepareOutlineFontFromFile(file.c_str(), faceIndex, font);
    }
}

bool EmitPreparedOutlineFont(const PreparedOutlineFont& font)
{
    if (FontListBase == 0 || !font.Readable) {
        return false;
    }
    for (int code = 0; code < BuiltGlyphs; ++code) {
        EmitGlyph(font.Glyphs[code], code);
    }
    return true;
}

bool BuildOutlineFontFromFile(const char* path, int faceIndex)
{
    if (FontListBase == 0 || path == nullptr) {
        return false;
    }
    auto font = std::make_unique<PreparedOutlineFont>();
    PrepareOutlineFontFromFile(path, faceIndex, *font);
    return EmitPreparedOutlineFont(*font);
}

void ExpectPreparedOutlineFont()
{
    AheadFont.Expect();
}

void PrepareExpectedOutlineFont()
{
    if (!AheadFont.Begin()) {
        return;  // given up before it was begun
    }
    std::unique_ptr<PreparedOutlineFont> font(new (std::nothrow) PreparedOutlineFont);
    if (font != nullptr) {
        // Short of memory here, nothing is handed over: the context's thread
        // reads the face itself, and meets the shortage where it can say so.
        try {
            PrepareOutlineFont(*font);
        } catch (const std::bad_alloc&) {
            font.reset();
        }
    }
    AheadFont.Deliver(std::move(font));
}

void DropPreparedOutlineFont()
{
    AheadFont.Drop();
}

void BuildOutlineFont(FrameSurface*)
{
    FontListBase = glGenLists(FontListCount);
    // The font is the preparing thread's first work: wait for it even when
    // it is not begun yet.
    using AheadHandOff = decltype(AheadFont);
    std::unique_ptr<PreparedOutlineFont> font = AheadFont.Take(AheadHandOff::IfNotBegun::Wait);
    if (font == nullptr) {
        if (FontListBase == 0) {
            return;  // no context: no lists to fill
        }
        // Nobody prepared it (or could not): read the face here.
        font = std::make_unique<PreparedOutlineFont>();
        PrepareOutlineFont(*font);
    }
    EmitPreparedOutlineFont(*font);
}
