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

extern unsigned int FontListBase;
extern OutlineGlyphMetrics GlyphMetrics[FontListCount];
extern float ColourPhase;
extern float TextColour[4];

// A message with characters outside Windows-1252 is drawn from one list of
// its own, built for it with the font (shaped on Linux); List 0: none.
struct FlyingLineList {
    unsigned int List = 0;
    int ListCount = 1;  // lists from List on that belong to it (the line's first)
    float Width = 0;   // its advance, em units
    std::string Text;  // the UTF-8 message it was built for
};
extern FlyingLineList FlyingLine;

// Builds the lists for codes 0 to 254 in the current context (platform layer:
// wglUseFontOutlinesA on Windows, FreeType on Linux).
void BuildOutlineFont(FrameSurface* surface);
// Draws text (UTF-8) centred on the current origin, lit, in the cycling
// colour. A text all in Windows-1252 is drawn from the code lists, byte by
// byte; any other from FlyingLine when it was built for it, else with "?"
// for every character outside the code page.
void PrintFlyingText(const char* text);
void DeleteOutlineFont();

// The font's work that needs no GL context, done ahead on another thread
// while the context is being made. Expect is called before that thread
// starts; BuildOutlineFont then waits for the result and compiles the same
// lists from it. Drop gives up a result nobody took. Where the platform's
// outlines come with the context (WGL), these do nothing.
void ExpectPreparedOutlineFont();
void PrepareExpectedOutlineFont();
void DropPreparedOutlineFont();
