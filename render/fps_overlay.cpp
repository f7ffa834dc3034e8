/*
 * Measures frames per second and the mean drawing time of a frame, and draws both as two lines of
 * blocky text in a box at the view's lower left corner. FpsFrameStarts and FpsFrameEnds bracket
 * each frame on one counter. Once a period has passed, FpsFrameEnds rewrites the counter's two
 * lines, which DrawFpsOverlay renders until the next period replaces them. Text size follows the
 * viewport and a dpi that ParseDpi reads from text.
 */
#include "render/fps_overlay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gl/gl_api.h"

namespace {

// A 5 x 7 pixel font with just the characters the overlay writes; rows top
// first, '#' lit.
struct Glyph {
    char character;
    const char* rows[7];
};

// Looked up by linear search; a character missing here is drawn as a blank cell but still takes
// its column.
constexpr Glyph Glyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'r', {"     ", "     ", "# ## ", "##  #", "#    ", "#    ", "#    "}},
    {'a', {"     ", "     ", " ### ", "    #", " ####", "#   #", " ####"}},
    {'m', {"     ", "     ", "## # ", "# # #", "# # #", "#   #", "#   #"}},
    {'e', {"     ", "     ", " ### ", "#   #", "#####", "#    ", " ### "}},
    {'s', {"     ", "     ", " ####", "#    ", " ### ", "    #", "#### "}},
};

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;
constexpr int Advance = GlyphWidth + 1;
constexpr int LineHeight = GlyphHeight + 3;
constexpr int Margin = 3;
constexpr int LongestLine = 17;  // "Frame: 99999.0 ms"

const Glyph* FindGlyph(char character)
{
    for (const Glyph& glyph : Glyphs) {
        if (glyph.character == character) return &glyph;
    }
    return nullptr;  // a blank
}

// 2 x 3 + 17 x 6 = 108 font pixels wide and 2 x 3 + 2 x 10 = 26 high: room for both lines at their
// longest.
constexpr int BoxWidth = 2 * Margin + LongestLine * Advance;  // in font pixels
constexpr int BoxHeight = 2 * Margin + 2 * LineHeight;

// Window pixels per font pixel: larger on large screens, as xscreensaver's
// overlay text is, and in step with the screen's resolution (rounded, at
// least 1), so that the text reads the same on a HiDPI screen; but never so
// large that the box covers more than a quarter of the view or runs off it
// (a huge Xft.dpi would push the numbers out of the window).
int Scale(int viewportWidth, int viewportHeight, int dpi)
{
    const int base = viewportHeight >= 600 ? 2 : 1;
    // The dpi is held to between half and ten times the base, then base x dpi / FpsBaseDpi is
    // rounded to the nearest whole number; at the base dpi the scale is base itself.
    const int clamped = dpi < FpsBaseDpi / 2 ? FpsBaseDpi / 2 : (dpi > FpsBaseDpi * 10 ? FpsBaseDpi * 10 : dpi);
    int scale = (base * clamped + FpsBaseDpi / 2) / FpsBaseDpi;
    const auto fits = [&](int s) {
        const long long width = static_cast<long long>(BoxWidth) * s;
        const long long height = static_cast<long long>(BoxHeight) * s;
        // The box fits when four times its area is within the view's and it is no wider or taller
        // than the view; the products are 64-bit so large scales cannot overflow. Scale 2 gives a
        // 216 x 52 box.
        return 4 * width * height <= static_cast<long long>(viewportWidth) * viewportHeight && width <= viewportWidth &&
               height <= viewportHeight;
    };
    // Shrinks one step at a time and stops at 1, even if the box still does not fit.
    while (scale > 1 && !fits(scale)) {
        --scale;
    }
    return scale > 0 ? scale : 1;
}

void Rectangle(int x, int y, int width, int height)
{
    glVertex2i(x, y);
    glVertex2i(x + width, y);
    glVertex2i(x + width, y + height);
    glVertex2i(x, y + height);
}

}  // namespace

void FpsFrameStarts(FpsCounter* counter, int64_t nowNs)
{
    // A negative periodStartNs marks a period not yet begun, so the first frame opens it.
    if (counter->periodStartNs < 0) {
        counter->periodStartNs = nowNs;
    }
    counter->frameStartNs = nowNs;
}

void FpsFrameEnds(FpsCounter* counter, int64_t nowNs)
{
    ++counter->frames;
    // Only the time from a frame's start to its end counts, so the Frame line shows mean drawing
    // time, not the gap between frames.
    counter->drawingNs += nowNs - counter->frameStartNs;
    const int64_t elapsed = nowNs - counter->periodStartNs;
    if (elapsed < FpsPeriodNs) {
        return;
    }
    const double fps = counter->frames * 1e9 / static_cast<double>(elapsed);
    const double frameMs = static_cast<double>(counter->drawingNs) / counter->frames / 1e6;
    // The caps keep each line within LongestLine characters: "Frame: 99999.0 ms" is exactly 17.
    std::snprintf(counter->lines[0], sizeof counter->lines[0], "FPS: %.1f", fps < 9999 ? fps : 9999.0);
    std::snprintf(counter->lines[1], sizeof counter->lines[1], "Frame: %.1f ms", frameMs < 99999 ? frameMs : 99999.0);
    counter->periodStartNs = nowNs;
    counter->frames = 0;
    counter->drawingNs = 0;
}

int ParseDpi(const char* text)
{
    if (text == nullptr) {
        return FpsBaseDpi;
    }
    char* end = nullptr;
    const double dpi = std::strtod(text, &end);
    // strtod skips leading blanks, and trailing spaces and tabs are accepted too. Anything else
    // after the number, no number at all, or a value outside 24..2400 (NaN included, since it
    // fails both comparisons) gives FpsBaseDpi.
    while (end != text && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    if (end == text || *end != '\0' || !(dpi >= 24 && dpi <= 2400)) {
        return FpsBaseDpi;
    }
    return static_cast<int>(std::lround(dpi));
}

FpsBox FpsOverlayBox(int viewportWidth, int viewportHeight, int dpi)
{
    const int scale = Scale(viewportWidth, viewportHeight, dpi);
    return {BoxWidth * scale, BoxHeight * scale};
}

void DrawFpsOverlay(const FpsCounter& counter, int dpi)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Scale and box come from the same viewport and dpi, so the black box and the glyphs agree.
    const int scale = Scale(viewport[2], viewport[3], dpi);
    const FpsBox box = FpsOverlayBox(viewport[2], viewport[3], dpi);

    // GL_TRANSFORM_BIT also restores the matrix mode, so the caller's mode returns at glPopAttrib
    // after both matrices are popped.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glBegin(GL_QUADS);
    // The black box is emitted first, so the white glyph cells land over it.
    glColor3f(0, 0, 0);
    Rectangle(0, 0, box.width, box.height);
    glColor3f(1, 1, 1);
    for (int line = 0; line < 2; ++line) {
        // The first line on top.
        const int baseY = (Margin + (1 - line) * LineHeight) * scale;
        const char* text = counter.lines[line];
        for (int column = 0; text[column] != '\0' && column < LongestLine; ++column) {
            const Glyph* glyph = FindGlyph(text[column]);
            if (glyph == nullptr) continue;
            const int baseX = (Margin + column * Advance) * scale;
            for (int row = 0; row < GlyphHeight; ++row) {
                for (int x = 0; x < GlyphWidth; ++x) {
                    if (glyph->rows[row][x] == '#') {
                        // Rows are stored top first but GL's y grows upward, so row 0 goes
                        // highest, at baseY + 6 x scale.
                        Rectangle(baseX + x * scale, baseY + (GlyphHeight - 1 - row) * scale, scale, scale);
                    }
                }
            }
        }
    }
    glEnd();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}
