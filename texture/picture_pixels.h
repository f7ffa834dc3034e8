#pragma once
// The pixel pass of a picture texture, free of GL: shared by the loader and
// by the thread that prepares pictures ahead of their upload.
#include <cstddef>
#include <cstdint>

struct DecodedPicture;
class TextureLoader;

struct PictureKey {
    bool apply;  // whether the colour key takes effect
    unsigned char red, green, blue;
};

// The key a picture of this kind is converted with under the loader's
// options. A plain picture never takes it, so black in a photograph stays
// opaque; a picture file, which has no kind, counts as keyable.
PictureKey PictureKeyFor(const TextureLoader& loader, int32_t kind);

// Converts count rendered pixels (blue, green, red, unused) in place to red,
// green, blue, alpha: alpha 0 where the key applies and matches exactly, 255
// everywhere else.
void ConvertRenderedPixels(unsigned char* pixels, size_t count, const PictureKey& key);

// Renders the picture at its fitted size width x height and converts the
// pixels with key: red, green, blue, alpha, bottom row first, owned by the
// picture. When it cannot be rendered the picture is closed and the result
// is null.
unsigned char* RenderFittedPixels(DecodedPicture* picture, int width, int height, const PictureKey& key);

inline bool SameKey(const PictureKey& a, const PictureKey& b)
{
    return a.apply == b.apply && (!a.apply || (a.red == b.red && a.green == b.green && a.blue == b.blue));
}
