#pragma once
// Solid 3D text: one GL display list per character code, built from a TrueType
// face's outlines, filled and extruded 0.35 deep along -z, in em units.
#include <string>

#include "gl/frame_surface.h"

// A glyph's box and advance, in em units.
struct OutlineGlyphMetrics {
    float BlackBoxWidth;
    float BlackBoxHeight;
    float OriginX;   // the black box's upper left corner
    float OriginY;
    float AdvanceX;  // the horizontal advance
    float AdvanceY;
};

inline constexpr int FontListCount = 256;
// How deep every glyph's solid reaches behind its face, em units.
inline constexpr float ExtrusionDepth = 0.35f;

// A message with characters outside Windows-1252 is drawn from one list of
// its own, built for it with the font (shaped on Linux); List 0: none.
struct FlyingLineList {
    unsigned int List = 0;
    int ListCount = 1;  // lists from List on that belong to it (the line's first)
    float Width = 0;   // its advance, em units
    std::string Text;  // the UTF-8 message it was built for
};

// The font of one GL context, shared by every view drawn in it: the code
// lists from FontListBase on (0: none made), their metrics, and the message's line.
struct OutlineFont {
    unsigned int FontListBase = 0;
    OutlineGlyphMetrics GlyphMetrics[FontListCount] = {};
    FlyingLineList Line;
};

// The text's colour cycle: a phase and the colour it last gave.
struct TextColourCycle {
    float ColourPhase = 0;
    float Colour[4] = { 0, 0, 0, 1 };
};

// The glyphs read and tessellated ahead of the context, where the platform
// can (text3d/outline_font_lists.h); none on Windows.
struct PreparedOutlineFont;

// Builds the lists for codes 0 to 254 in the current context (platform layer:
// wglUseFontOutlinesA on Windows, FreeType on Linux), and the line for a
// message outside Windows-1252. With prepared glyphs the Linux font compiles
// those instead of reading the face; Windows reads its outlines through the
// surface's device context and ignores them.
void BuildOutlineFont(OutlineFont& font, FrameSurface* surface, const char* message,
                      const PreparedOutlineFont* prepared);
// Draws text (UTF-8) centred on the current origin, lit, in the cycling
// colour, and moves the cycle on. A text all in Windows-1252 is drawn from
// the code lists, byte by byte; any other from the font's line when it was
// built for it, else with "?" for every character outside the code page.
void PrintFlyingText(const OutlineFont& font, TextColourCycle& colour, const char* text);
// Deletes the font's lists (no GL call when none were made) and forgets them.
void DeleteOutlineFont(OutlineFont& font);
