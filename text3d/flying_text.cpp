#include <cmath>
#include <cstring>
#include <string>

#include "gl/gl_api.h"
#include "text3d/outline_font.h"
#include "util/cp1252.h"

namespace {

// The most bytes of a text drawn; the settings' text is far shorter.
constexpr size_t MaxFlyingTextBytes = 1024;

// 0.5 - cos(phase x rate) x 0.5, worked out in double, kept in single precision.
float ColourWave(float phase, float rate, double (*wave)(double))
{
    return static_cast<float>(0.5 - wave(static_cast<double>(phase) * rate) * 0.5);
}

double Cosine(double v) { return std::cos(v); }
double Sine(double v) { return std::sin(v); }

}  // namespace

void PrintFlyingText(const OutlineFont& font, TextColourCycle& colour, const char* text)
{
    if (text == nullptr) {
        return;
    }
    // Windows-1252 text keeps the code lists, byte by byte, as it always did.
    // (Into a buffer of its own: a frame allocates nothing.)
    char bytes[MaxFlyingTextBytes];
    bool codePage = true;
    const size_t length = Utf8ToCp1252Into(text, bytes, sizeof bytes, &codePage);
    const bool line = !codePage && font.Line.List != 0 && font.Line.Text == text;
    double width = 0;
    for (size_t i = 0; i < length && !line; ++i) {
        width += font.GlyphMetrics[static_cast<unsigned char>(bytes[i])].AdvanceX;
    }
    const float textWidth = line ? font.Line.Width : static_cast<float>(width);

    const float phase = colour.ColourPhase;
    colour.Colour[0] = ColourWave(phase, 0.05f, Cosine);
    colour.Colour[1] = ColourWave(phase, 0.04f, Sine);
    colour.Colour[2] = ColourWave(phase, 0.05882353f, Cosine);
    colour.ColourPhase += 0.5f;
    if (colour.ColourPhase > 360) {
        colour.ColourPhase = 0;
    }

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
    if (lineList != 0) {
        glDeleteLists(lineList, lineCount);
    }
    font.Line = FlyingLineList{};
}
