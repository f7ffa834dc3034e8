#include "render/linux_outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "gl/gl_api.h"
#include "render/curve_flattening.h"
#include "render/glyph_extrusion.h"
#include "render/linux_font_face.h"
#include "render/outline_font.h"
#include "render/outline_font_lists.h"
#include "render/linux_shaped_text.h"
#include "settings/settings_store.h"
#include "settings/cp1252.h"
#include "texture/hand_off.h"

namespace {

// FreeType's outline walk, handed to the flattener in font units.
int MoveTo(const FT_Vector* to, void* user)
{
    static_cast<CurveFlattener*>(user)->MoveTo(to->x, to->y);
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    static_cast<CurveFlattener*>(user)->LineTo(to->x, to->y);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    static_cast<CurveFlattener*>(user)->ConicTo(control->x, control->y, to->x, to->y);
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    static_cast<CurveFlattener*>(user)->CubicTo(control1->x, control1->y, control2->x, control2->y, to->x, to->y);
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

}  // namespace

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
    CurveFlattener walk(face->units_per_EM);
    FT_Outline_Funcs funcs{};
    funcs.move_to = Guarded<MoveTo>::Call;
    funcs.line_to = Guarded<LineTo>::Call;
    funcs.conic_to = Guarded<ConicTo>::Call;
    funcs.cubic_to = Guarded<CubicTo>::Call;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0) {
        if (FT_Outline_Decompose(&slot->outline, &funcs, &walk) != 0) {
            walk.Contours().clear();
        }
    }
    TidyContours(walk.Contours());

    if (!TessellateGlyph(walk.Contours(), glyph.Mesh)) {
        glyph.Mesh = GlyphMesh{};
    }
    const float advance = static_cast<float>(slot->metrics.horiAdvance * scale);
    glyph.Present = true;
    glyph.Metrics.BlackBoxWidth = static_cast<float>(slot->metrics.width * scale);
    glyph.Metrics.BlackBoxHeight = static_cast<float>(slot->metrics.height * scale);
    glyph.Metrics.OriginX = static_cast<float>(slot->metrics.horiBearingX * scale);
    glyph.Metrics.OriginY = static_cast<float>(slot->metrics.horiBearingY * scale);
    glyph.Metrics.AdvanceX = advance;
    glyph.Metrics.AdvanceY = 0;
}

namespace {

// Whether a code stands for a character the text can show (the printable
// ASCII range and the assigned upper half), so a face lacking it is worth a
// fallback.
bool Printable(unsigned char code, unsigned int character)
{
    return character != 0 && code >= 32 && code != 127;
}

// The font built ahead on another thread, handed over when the context is made.
HandOff<std::unique_ptr<PreparedOutlineFont>> AheadFont;

}  // namespace

unsigned int Windows1252ToUnicode(unsigned char code)
{
    return Cp1252IsAssigned(code) ? static_cast<unsigned int>(Cp1252CodePointOf(code)) : 0;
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
    // A bounded copy: a damaged record may lack its zero.
    BuildFlyingLine(std::string(SaverSettings.Text, strnlen(SaverSettings.Text, TextFieldBytes)).c_str());
}
