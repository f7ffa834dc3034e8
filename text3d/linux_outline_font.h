#pragma once
// The Linux source of the outline font: fontconfig finds the face
// (linux_font_face), FreeType reads its outlines (linux_glyph_outline, with
// curve_flattening turning them into polylines and glyph_extrusion into
// solids), and outline_font_lists compiles each into its display list.
#include "text3d/outline_font.h"
#include "text3d/outline_font_lists.h"

// Reads the face's glyphs for codes 0 to 254 (Windows-1252). A printable
// character the face lacks comes from the first face fontconfig offers for
// it, ranked against the face's family. Needs no GL context. False when the
// face cannot be read.
bool PrepareOutlineFontFromFile(const char* path, int faceIndex, PreparedOutlineFont& font);
// The same for the face FindOutlineFontFile (text3d/linux_font_face.h) names.
void PrepareOutlineFont(PreparedOutlineFont& font);

// Fills the lists from font.FontListBase on (codes 0 to 254; 255 stays empty) and
// its metrics from the given face. Bytes are read as Windows-1252. Returns
// false, leaving the lists empty and the metrics zero, when the face cannot
// be read or no lists exist.
bool BuildOutlineFontFromFile(const char* path, int faceIndex, OutlineFont& font);

// The Unicode character a Windows-1252 byte stands for; 0 for the five codes
// the code page leaves undefined.
unsigned int Windows1252ToUnicode(unsigned char code);
