#pragma once
// Finding the text's face with fontconfig, and faces that fill in the
// characters it lacks, opened with FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <utility>
#include <vector>

// The file (and face index within it) of the face the text is drawn in:
// "Comic Sans MS" bold when installed, else "Comic Neue" bold, else whatever
// bold outline face fontconfig offers. Empty when there is none.
std::string FindOutlineFontFile(int* faceIndex);

// Whether FreeType can give the face's outlines by Unicode character.
bool UsableFace(FT_Face face);

// Faces that fill in characters the text's face lacks, opened once each.
struct FallbackFaces {
    FT_Library Library = nullptr;
    std::string Family;  // the text face's family, which fontconfig ranks by
    std::vector<std::pair<std::string, FT_Face>> Open;  // "file:index"

    FallbackFaces() = default;
    FallbackFaces(const FallbackFaces&) = delete;
    FallbackFaces& operator=(const FallbackFaces&) = delete;
    ~FallbackFaces();

    // The first bold outline face in fontconfig's order for the text's
    // family that has a glyph for character; null when none has.
    FT_Face For(unsigned int character, FT_UInt* glyphIndex);

private:
    FT_Face Opened(const char* file, int index);
};
