#pragma once
// The Linux source of the outline font: fontconfig finds the face, FreeType
// reads its outlines, and each glyph becomes a solid in its display list.
#include <string>

#include "render/glyph_extrusion.h"
#include "render/outline_font.h"

// One code's glyph, ready to be compiled into its list.
struct PreparedGlyph {
    bool Present = false;  // false: the list stays empty, the metrics zero
    GlyphMesh Mesh;
    OutlineGlyphMetrics Metrics{};
};

// Everything of the font that needs no GL context: the glyphs of codes 0 to
// 254, flattened and tessellated.
struct PreparedOutlineFont {
    bool Readable = false;  // the face could be read
    PreparedGlyph Glyphs[255];
};

// The file (and face index within it) of the face the text is drawn in:
// "Comic Sans MS" bold when installed, else "Comic Neue" bold, else whatever
// bold outline face fontconfig offers. Empty when there is none.
std::string FindOutlineFontFile(int* faceIndex);

// Reads the face's glyphs for codes 0 to 254 (Windows-1252). A printable
// character the face lacks comes from the first face fontconfig offers for
// it, ranked against the face's family. Needs no GL context. False when the
// face cannot be read.
bool PrepareOutlineFontFromFile(const char* path, int faceIndex, PreparedOutlineFont& font);
// The same for the face FindOutlineFontFile names.
void PrepareOutlineFont(PreparedOutlineFont& font);
// Compiles the prepared glyphs into the lists from FontListBase on, in code
// order, and fills GlyphMetrics. False when there are no lists or no face.
bool EmitPreparedOutlineFont(const PreparedOutlineFont& font);

// Fills the lists from FontListBase on (codes 0 to 254; 255 stays empty) and
// GlyphMetrics from the given face. Bytes are read as Windows-1252. Returns
// false, leaving the lists empty and the metrics zero, when the face cannot
// be read or no lists exist.
bool BuildOutlineFontFromFile(const char* path, int faceIndex);

// The Unicode character a Windows-1252 byte stands for; 0 for the five codes
// the code page leaves undefined.
unsigned int Windows1252ToUnicode(unsigned char code);
