/*
 * Lays out one line of UTF-8 text as 3D glyphs. The text is decoded and its bidirectional levels
 * are resolved. Each character gets a face: the text's own, a fallback, or for a mark the face of
 * the letter it sits on. Characters are grouped into runs sharing one face and one level, the runs
 * are put in visual order, and each run is shaped with HarfBuzz. Glyphs are placed along a shared
 * pen in em units. BuildFlyingLine compiles such a line into the font for a message.
 */
#include "text3d/linux_shaped_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "text3d/line_order.h"
#include "text3d/linux_font_face.h"
#include "text3d/linux_glyph_outline.h"
#include "text3d/outline_font.h"
#include "util/cp1252.h"
#include "util/utf8_text.h"

namespace {

bool IsMark(char32_t c)
{
    // The category comes from HarfBuzz's default Unicode functions, so spacing and enclosing marks
    // also count as marks.
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return c == 0x200C || c == 0x200D;  // the joiners stay with their letters
    }
}

// A LineRun that also carries its face, so OrderRunsVisually can reorder runs without losing it.
struct Run : LineRun {
    FT_Face Face = nullptr;
};

std::string FaceKey(FT_Face face)
{
    // Only for tests and tracing: the family and style name the face.
    std::string key = face->family_name != nullptr ? face->family_name : "";
    return key + (face->style_name != nullptr ? std::string(" ") + face->style_name : "");
}

void ShapeRun(const std::u32string& text, const Run& run, ShapedLine& line, double* pen)
{
    // The HarfBuzz face holds its own reference to the FreeType face, and hb_face_destroy releases
    // it.
    hb_face_t* face = hb_ft_face_create_referenced(run.Face);
    hb_font_t* font = hb_font_create(face);
    const int unitsPerEm = run.Face->units_per_EM;
    // Setting the scale to units per em makes HarfBuzz report positions in font units, and the
    // scale below turns them into ems.
    hb_font_set_scale(font, unitsPerEm, unitsPerEm);
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole text goes in, with the run as the item range, so shaping can see the characters on
    // either side of the run.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(run.Start), static_cast<int>(run.Length));
    hb_buffer_set_direction(buffer, run.RightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // The direction is set first, so guessing fills in only script and language.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double scale = 1.0 / unitsPerEm;
    // HarfBuzz returns a right-to-left run's glyphs in visual order, so the pen moves rightward in
    // every run. Example: with 1000 units per em, an advance of 500 moves the pen by 0.5.
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph glyph;
        glyph.FaceFile = FaceKey(run.Face);
        // After shaping, codepoint holds a glyph index in run.Face, which is what PrepareGlyph
        // takes.
        glyph.GlyphId = infos[i].codepoint;
        glyph.X = *pen + positions[i].x_offset * scale;
        glyph.Y = positions[i].y_offset * scale;
        PrepareGlyph(run.Face, infos[i].codepoint, glyph.Glyph);
        *pen += positions[i].x_advance * scale;
        line.Glyphs.push_back(std::move(glyph));
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
}

}  // namespace

bool ShapeLine(const char* path, int faceIndex, std::string_view utf8, ShapedLine& line)
{
    // The line is reset first, so a failure returns an empty line with zero width.
    line = ShapedLine{};
    if (path == nullptr) {
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    bool readable = false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, faceIndex, &face) == 0) {
        if (UsableFace(face)) {
            readable = true;
            // Declared in this block so its faces close before the main face and the library.
            FallbackFaces fallbacks;
            fallbacks.Library = library;
            if (face->family_name != nullptr) {
                fallbacks.Family = face->family_name;
            }
            const std::u32string text = DecodeUtf8Text(utf8);
            const std::vector<unsigned char> levels = ResolveLineLevels(text);

            // The face of each character: the text's own, else the first
            // fallback that has it; a mark stays with its letter's face.
            std::vector<FT_Face> faces(text.size(), face);
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (FT_Get_Char_Index(face, text[i]) != 0) {
                    continue;
                }
                // Only a character the text's face lacks reaches this point. Such a mark follows
                // the previous character's face, so it is shaped in the same run as its letter.
                if (i > 0 && IsMark(text[i])) {
                    faces[i] = faces[i - 1];
                    continue;
                }
                FT_UInt glyphIndex = 0;
                FT_Face fallback = fallbacks.For(text[i], &glyphIndex);
                // With no fallback available, the character stays with the text's face.
                if (fallback != nullptr) {
                    faces[i] = fallback;
                }
            }

            std::vector<Run> runs;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // A new run starts whenever the face or the level changes. Example: in the
                // left-to-right line 'ab ש', covered by one face, the levels are 0 0 0 1, giving
                // runs of length 3 and 1.
                if (!runs.empty() && runs.back().Face == faces[i] && runs.back().Level == levels[i]) {
                    ++runs.back().Length;
                    continue;
                }
                Run run;
                run.Start = i;
                run.Length = 1;
                run.Level = levels[i];
                run.Face = faces[i];
                runs.push_back(run);
            }
            OrderRunsVisually(runs);
            double pen = 0;
            for (const Run& run : runs) {
                ShapeRun(text, run, line, &pen);
            }
            // Width is the sum of every glyph's advance across all runs, in ems.
            line.Width = pen;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return readable;
}

void BuildFlyingLine(const char* utf8, OutlineFont& font)
{
    std::string bytes;
    // No shaped line is built when the message is null, when Utf8ToExactCp1252 returns true for
    // it, or when there are no lists to compile into.
    if (utf8 == nullptr || Utf8ToExactCp1252(utf8, &bytes) || font.FontListBase == 0) {
        return;
    }
    int faceIndex = 0;
    // The face is looked up afresh here, independent of any prepared font.
    const std::string file = FindOutlineFontFile(&faceIndex);
    auto line = std::make_unique<ShapedLine>();
    if (file.empty() || !ShapeLine(file.c_str(), faceIndex, utf8, *line)) {
        return;
    }
    font.Line = CompileFlyingLine(*line, utf8);
}
