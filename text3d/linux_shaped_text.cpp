#include "text3d/linux_shaped_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "gl/gl_api.h"
#include "text3d/glyph_extrusion.h"
#include "text3d/linux_font_face.h"
#include "text3d/linux_glyph_outline.h"
#include "text3d/outline_font.h"
#include "util/cp1252.h"
#include "util/utf8_text.h"

namespace {

constexpr float ExtrusionDepth = 0.35f;

enum class Direction { Neutral, LeftToRight, RightToLeft };

Direction StrongDirection(char32_t c)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
    if (category == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER) {
        return Direction::LeftToRight;  // numbers read left to right in every script
    }
    switch (category) {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
        break;
    default:
        return Direction::Neutral;
    }
    const hb_direction_t direction = hb_script_get_horizontal_direction(hb_unicode_script(unicode, c));
    return direction == HB_DIRECTION_RTL ? Direction::RightToLeft : Direction::LeftToRight;
}

bool IsMark(char32_t c)
{
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return c == 0x200C || c == 0x200D;  // the joiners stay with their letters
    }
}

// Each character's direction, neutrals resolved (see the header).
std::vector<Direction> ResolveDirections(const std::u32string& text, Direction* line)
{
    std::vector<Direction> directions(text.size());
    *line = Direction::LeftToRight;
    bool found = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        directions[i] = StrongDirection(text[i]);
        if (!found && directions[i] != Direction::Neutral) {
            *line = directions[i];
            found = true;
        }
    }
    for (std::size_t i = 0; i < text.size();) {
        if (directions[i] != Direction::Neutral) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && directions[end] == Direction::Neutral) {
            ++end;
        }
        const Direction before = i > 0 ? directions[i - 1] : *line;
        const Direction after = end < text.size() ? directions[end] : *line;
        const Direction resolved = before == after ? before : *line;
        std::fill(directions.begin() + static_cast<long>(i), directions.begin() + static_cast<long>(end), resolved);
        i = end;
    }
    return directions;
}

struct Run {
    std::size_t Start;
    std::size_t Length;
    FT_Face Face;
    Direction Dir;
    int Level;  // 0 or 2: left to right, 1: right to left
};

std::string FaceKey(FT_Face face)
{
    // Only for tests and tracing: the family and style name the face.
    std::string key = face->family_name != nullptr ? face->family_name : "";
    return key + (face->style_name != nullptr ? std::string(" ") + face->style_name : "");
}

void ShapeRun(const std::u32string& text, const Run& run, ShapedLine& line, double* pen)
{
    hb_face_t* face = hb_ft_face_create_referenced(run.Face);
    hb_font_t* font = hb_font_create(face);
    const int unitsPerEm = run.Face->units_per_EM;
    hb_font_set_scale(font, unitsPerEm, unitsPerEm);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(run.Start), static_cast<int>(run.Length));
    hb_buffer_set_direction(buffer, run.Dir == Direction::RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double scale = 1.0 / unitsPerEm;
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph glyph;
        glyph.FaceFile = FaceKey(run.Face);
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
            FallbackFaces fallbacks;
            fallbacks.Library = library;
            if (face->family_name != nullptr) {
                fallbacks.Family = face->family_name;
            }
            const std::u32string text = DecodeUtf8Text(utf8);
            Direction lineDirection = Direction::LeftToRight;
            const std::vector<Direction> directions = ResolveDirections(text, &lineDirection);

            // The face of each character: the text's own, else the first
            // fallback that has it; a mark stays with its letter's face.
            std::vector<FT_Face> faces(text.size(), face);
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (FT_Get_Char_Index(face, text[i]) != 0) {
                    continue;
                }
                if (i > 0 && IsMark(text[i])) {
                    faces[i] = faces[i - 1];
                    continue;
                }
                FT_UInt glyphIndex = 0;
                FT_Face fallback = fallbacks.For(text[i], &glyphIndex);
                if (fallback != nullptr) {
                    faces[i] = fallback;
                }
            }

            std::vector<Run> runs;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (!runs.empty() && runs.back().Face == faces[i] && runs.back().Dir == directions[i]) {
                    ++runs.back().Length;
                    continue;
                }
                const bool rtl = directions[i] == Direction::RightToLeft;
                const int level = lineDirection == Direction::RightToLeft ? (rtl ? 1 : 2) : (rtl ? 1 : 0);
                runs.push_back({i, 1, faces[i], directions[i], level});
            }
            // From the highest level down to 1, every stretch of runs at that
            // level or above turns round.
            for (int level = 2; level >= 1; --level) {
                for (std::size_t i = 0; i < runs.size();) {
                    if (runs[i].Level < level) {
                        ++i;
                        continue;
                    }
                    std::size_t end = i;
                    while (end < runs.size() && runs[end].Level >= level) {
                        ++end;
                    }
                    std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(end));
                    i = end;
                }
            }
            double pen = 0;
            for (const Run& run : runs) {
                ShapeRun(text, run, line, &pen);
            }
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
    if (utf8 == nullptr || Utf8ToExactCp1252(utf8, &bytes) || font.ListBase == 0) {
        return;
    }
    int faceIndex = 0;
    const std::string file = FindOutlineFontFile(&faceIndex);
    auto line = std::make_unique<ShapedLine>();
    if (file.empty() || !ShapeLine(file.c_str(), faceIndex, utf8, *line)) {
        return;
    }
    const GLuint list = glGenLists(1);
    if (list == 0) {
        return;
    }
    glNewList(list, GL_COMPILE);
    for (const ShapedGlyph& glyph : line->Glyphs) {
        if (!glyph.Glyph.Present) {
            continue;
        }
        glTranslatef(static_cast<float>(glyph.X), static_cast<float>(glyph.Y), 0);
        EmitExtrudedGlyph(glyph.Glyph.Mesh, ExtrusionDepth);
        glTranslatef(static_cast<float>(-glyph.X), static_cast<float>(-glyph.Y), 0);
    }
    glEndList();
    font.Line.List = list;
    font.Line.Width = static_cast<float>(line->Width);
    font.Line.Text = utf8;
}
