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

// Where a glyph's solid lies across and up, em units from its origin (the
// pen's place on the line); Inked false for one that draws nothing.
struct InkExtent {
    bool Inked = false;
    float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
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
    InkExtent Ink;     // where its glyphs lie, from the line's start
};

// The font of one GL context, shared by every view drawn in it: the code
// lists from FontListBase on (0: none made), their metrics, and the message's line.
struct OutlineFont {
    unsigned int FontListBase = 0;
    OutlineGlyphMetrics GlyphMetrics[FontListCount] = {};
    // Each code's ink, when the lists were compiled from outlines we read
    // (InkKnown); the platform's own lists (WGL) leave it unknown.
    InkExtent GlyphInk[FontListCount] = {};
    bool InkKnown = false;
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
// Works out the cycle's colour for this frame and moves the cycle on, as
// PrintFlyingText does with each text it draws.
void AdvanceTextColour(TextColourCycle& colour);
// The box PrintFlyingText's solid for text fills, in the model units and at
// the place it draws it (centred as it centres it; z from -ExtrusionDepth
// to 0): x0, y0, x1, y1. False when the font cannot say; true with an empty
// box (x0 > x1) for a text that draws nothing.
bool FlyingTextExtent(const OutlineFont& font, const char* text, double box[4]);
// Deletes the font's lists (no GL call when none were made) and forgets them.
void DeleteOutlineFont(OutlineFont& font);
