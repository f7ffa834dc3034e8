#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <string>

#include "gl/gl_api.h"
#include "text3d/outline_font.h"
#include "text3d/outline_font_lists.h"
#include "util/cp1252.h"

namespace {

// The most bytes of a text drawn; the settings' text is far shorter.
constexpr size_t MaxFlyingTextBytes = 1024;

// 0.5 - cos(phase x rate) x 0.5, worked out in double, kept in single precision.
float ColourWave(float phase, float rate, double (*wave)(double))
{
    return static_cast<float>(0.5 - wave(static_cast<double>(phase) * rate) * 0.5);
}

// What a text is drawn from: its bytes in Windows-1252 through the code
// lists, byte by byte, as it always was, or the font's line built for it;
// and its advance. (Into a buffer of its own: a frame allocates nothing.)
struct TextLayout {
    TextLayout(const OutlineFont& font, const char* text)
    {
        bool codePage = true;
        Length = Utf8ToCp1252Into(text, Bytes, sizeof Bytes, &codePage);
        Line = !codePage && font.Line.List != 0 && font.Line.Text == text;
        double width = 0;
        for (size_t i = 0; i < Length && !Line; ++i) {
            width += font.GlyphMetrics[static_cast<unsigned char>(Bytes[i])].AdvanceX;
        }
        Width = Line ? font.Line.Width : static_cast<float>(width);
    }
    char Bytes[MaxFlyingTextBytes];
    size_t Length = 0;
    bool Line = false;
    float Width = 0;
};

double Cosine(double v) { return std::cos(v); }
double Sine(double v) { return std::sin(v); }

}  // namespace

void AdvanceTextColour(TextColourCycle& colour)
{
    const float phase = colour.ColourPhase;
    colour.Colour[0] = ColourWave(phase, 0.05f, Cosine);
    colour.Colour[1] = ColourWave(phase, 0.04f, Sine);
    colour.Colour[2] = ColourWave(phase, 0.05882353f, Cosine);
    colour.ColourPhase += 0.5f;
    if (colour.ColourPhase > 360) {
        colour.ColourPhase = 0;
    }
}

void PrintFlyingText(const OutlineFont& font, TextColourCycle& colour, const char* text)
{
    if (text == nullptr) {
        return;
    }
    const TextLayout layout(font, text);
    const char* bytes = layout.Bytes;
    const size_t length = layout.Length;
    const bool line = layout.Line;
    const float textWidth = layout.Width;

    AdvanceTextColour(colour);

    glColor4fv(colour.Colour);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, colour.Colour);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);

    glTranslatef(textWidth * -0.5f, 0, 0);
    // List base 0 means no font was built: the names from 0 on belong to
    // nobody we know, so nothing is called. An empty text makes the same
    // calls as any other, with a count of 0.
    if (line) {
        glCallList(font.Line.List);
    } else if (font.FontListBase != 0) {
        glPushAttrib(GL_LIST_BIT);
        glListBase(font.FontListBase);
        glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, bytes);
        glPopAttrib();
    }

    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
}

bool FlyingTextExtent(const OutlineFont& font, const char* text, double box[4])
{
    box[0] = box[1] = 0;
    box[2] = box[3] = -1;
    if (text == nullptr) {
        return true;
    }
    const TextLayout layout(font, text);
    // PrintFlyingText's shift, as GL is handed it.
    const double shift = static_cast<double>(layout.Width * -0.5f);
    InkExtent ink;
    if (layout.Line) {
        ink = font.Line.Ink;
    } else if (font.FontListBase == 0) {
        return true;  // nothing is called
    } else if (!font.InkKnown) {
        return false;
    } else {
        double pen = 0;
        for (size_t i = 0; i < layout.Length; ++i) {
            const auto code = static_cast<unsigned char>(layout.Bytes[i]);
            InkExtent glyph = font.GlyphInk[code];
            glyph.MinX = static_cast<float>(glyph.MinX + pen);
            glyph.MaxX = static_cast<float>(glyph.MaxX + pen);
            AddInk(ink, glyph);
            pen += font.GlyphMetrics[code].AdvanceX;
        }
    }
    if (!ink.Inked) {
        return true;
    }
    box[0] = ink.MinX + shift;
    box[1] = ink.MinY;
    box[2] = ink.MaxX + shift;
    box[3] = ink.MaxY;
    return std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]);
}

void DeleteOutlineFont(OutlineFont& font)
{
    if (font.FontListBase != 0) {
        glDeleteLists(font.FontListBase, FontListCount);
    }
    // The names are gone; forget them so no later text calls lists that
    // someone else may have been given.
    const unsigned int lineList = font.Line.List;
    const int lineCount = font.Line.ListCount;
    font.FontListBase = 0;
    std::memset(font.GlyphMetrics, 0, sizeof font.GlyphMetrics);
    std::fill(std::begin(font.GlyphInk), std::end(font.GlyphInk), InkExtent{});
    font.InkKnown = false;
    if (lineList != 0) {
        glDeleteLists(lineList, lineCount);
    }
    font.Line = FlyingLineList{};
}
