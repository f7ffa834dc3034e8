#include "text3d/linux_font_face.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace {

// What the text asks fontconfig for: a bold scalable face of family (any
// family when empty) that, when character is not 0, covers it; with
// fontconfig's substitutions applied. Null when fontconfig is out of memory.
FcPattern* BoldFacePattern(const char* family, unsigned int character)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return nullptr;
    }
    if (family[0] != '\0') {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (character != 0) {
        // The pattern keeps a reference of its own to the set.
        FcCharSet* wanted = FcCharSetCreate();
        const bool added = wanted != nullptr && FcCharSetAddChar(wanted, character);
        if (added) {
            FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        }
        if (wanted != nullptr) {
            FcCharSetDestroy(wanted);
        }
        if (!added) {
            FcPatternDestroy(pattern);
            return nullptr;
        }
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The file and index of a matched face, when it is an outline face.
bool OutlineFile(FcPattern* match, FcChar8** file, int* index)
{
    FcBool outline = FcFalse;
    if (FcPatternGetBool(match, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline ||
        FcPatternGetString(match, FC_FILE, 0, file) != FcResultMatch) {
        return false;
    }
    *index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, index);
    return true;
}

// Reads the first face fontconfig matches for family + bold; accepts it only
// when it is scalable and, if requireFamily, really is that family (fontconfig
// otherwise answers with its nearest substitute).
std::string MatchFace(const char* family, bool requireFamily, int* faceIndex)
{
    FcPattern* pattern = BoldFacePattern(family, 0);
    if (pattern == nullptr) {
        return {};
    }
    std::string file;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        bool familyOk = !requireFamily;
        FcChar8* found = nullptr;
        for (int i = 0; !familyOk && FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i) {
            familyOk = strcasecmp(reinterpret_cast<const char*>(found), family) == 0;
        }
        FcChar8* path = nullptr;
        int index = 0;
        if (familyOk && OutlineFile(match, &path, &index)) {
            file = reinterpret_cast<const char*>(path);
            *faceIndex = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

std::string FindOutlineFontFile(int* faceIndex)
{
    int index = 0;
    std::string file = MatchFace("Comic Sans MS", true, &index);
    if (file.empty()) {
        // The same hand-lettered look, freely licensed.
        file = MatchFace("Comic Neue", true, &index);
    }
    if (file.empty()) {
        file = MatchFace("sans-serif", false, &index);
    }
    if (faceIndex != nullptr) {
        *faceIndex = file.empty() ? 0 : index;
    }
    return file;
}

bool UsableFace(FT_Face face)
{
    return FT_IS_SCALABLE(face) && face->units_per_EM > 0 && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
}

FallbackFaces::~FallbackFaces()
{
    for (auto& entry : Open) {
        if (entry.second != nullptr) {
            FT_Done_Face(entry.second);
        }
    }
}

FT_Face FallbackFaces::Opened(const char* file, int index)
{
    const std::string key = std::string(file) + ":" + std::to_string(index);
    for (auto& entry : Open) {
        if (entry.first == key) {
            return entry.second;
        }
    }
    FT_Face face = nullptr;
    if (FT_New_Face(Library, file, index, &face) != 0) {
        face = nullptr;
    } else if (!UsableFace(face)) {
        FT_Done_Face(face);
        face = nullptr;
    }
    Open.emplace_back(key, face);
    return face;
}

FT_Face FallbackFaces::For(unsigned int character, FT_UInt* glyphIndex)
{
    FcPattern* pattern = BoldFacePattern(Family.c_str(), character);
    if (pattern == nullptr) {
        return nullptr;
    }
    FT_Face found = nullptr;
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted != nullptr && i < sorted->nfont && found == nullptr; ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcCharSet* covers = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &covers) != FcResultMatch ||
            !FcCharSetHasChar(covers, character) || !OutlineFile(candidate, &file, &index)) {
            continue;
        }
        FT_Face face = Opened(reinterpret_cast<const char*>(file), index);
        if (face != nullptr) {
            *glyphIndex = FT_Get_Char_Index(face, character);
            if (*glyphIndex != 0) {
                found = face;
            }
        }
    }
    if (sorted != nullptr) {
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return found;
}
