/*
 * Builds the Windows-1252 outline font on Linux. For each code it finds the Unicode character and
 * takes the glyph from the text's face, or from a fontconfig fallback for a printable character
 * the face lacks. All of this preparation happens without a GL context. The GL side then fills
 * display lists from the prepared glyphs and adds the shaped flying line for the message.
 * Preparation can run separately from, and before, list building.
 */
#include "text3d/linux_outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "gl/gl_api.h"
#include "text3d/linux_font_face.h"
#include "text3d/linux_glyph_outline.h"
#include "text3d/outline_font.h"
#include "text3d/linux_shaped_text.h"
#include "text3d/outline_font_lists.h"
#include "util/cp1252.h"

namespace {

// Whether a code stands for a character the text can show (the printable
// ASCII range and the assigned upper half), so a face lacking it is worth a
// fallback.
bool Printable(unsigned char code, unsigned int character)
{
    // Control codes below 32, code 127 and codes mapping to no character never ask for a fallback.
    // Example: code 0x0A is skipped even though it maps to a character.
    return character != 0 && code >= 32 && code != 127;
}

}  // namespace

unsigned int Windows1252ToUnicode(unsigned char code)
{
    // Zero doubles as 'no character', and the caller skips any code that yields it.
    return Cp1252IsAssigned(code) ? static_cast<unsigned int>(Cp1252CodePointOf(code)) : 0;
}

bool PrepareOutlineFontFromFile(const char* path, int faceIndex, PreparedOutlineFont& font)
{
    // The font is reset first, so any failure below leaves an empty, unreadable font.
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
            // Declared inside this block so its destructor closes the fallback faces before
            // FT_Done_FreeType releases the library they were opened with.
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
                // Glyph index 0 means the face lacks the character. Only then, and only for a
                // printable code, is a fallback looked up.
                if (glyphIndex == 0 && Printable(byte, character)) {
                    source = fallbacks.For(character, &glyphIndex);
                }
                // A code that no face covers keeps its default, absent glyph.
                if (source != nullptr && glyphIndex != 0) {
                    PrepareGlyph(source, glyphIndex, font.Glyphs[code]);
                }
            }
            // The font counts as readable once the main face is usable, however many codes lack
            // glyphs.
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

bool BuildOutlineFontFromFile(const char* path, int faceIndex, OutlineFont& font)
{
    if (font.FontListBase == 0 || path == nullptr) {
        return false;
    }
    auto prepared = std::make_unique<PreparedOutlineFont>();
    // An unreadable face leaves the prepared font reset to empty before it reaches the emitter,
    // whose result is returned.
    PrepareOutlineFontFromFile(path, faceIndex, *prepared);
    return EmitPreparedOutlineFont(*prepared, font);
}

void BuildOutlineFont(OutlineFont& font, FrameSurface*, const char* message, const PreparedOutlineFont* prepared)
{
    // glGenLists returns 0 when there is no current context or the request fails.
    font.FontListBase = glGenLists(FontListCount);
    std::unique_ptr<PreparedOutlineFont> own;
    if (prepared == nullptr) {
        if (font.FontListBase == 0) {
            return;  // no context: no lists to fill
        }
        // Nobody prepared it (or could not): read the face here.
        own = std::make_unique<PreparedOutlineFont>();
        PrepareOutlineFont(*own);
        prepared = own.get();
    }
    // A font prepared elsewhere is emitted just as it was given.
    EmitPreparedOutlineFont(*prepared, font);
    // A null message is passed on as empty text.
    BuildFlyingLine(message != nullptr ? message : "", font);
}
