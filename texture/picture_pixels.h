#pragma once
// The pixel pass of a picture texture, free of GL: shared by the loader and
// by the thread that prepares pictures ahead of their upload.
#include <cstddef>

struct PictureKey {
    bool apply;  // whether the colour key takes effect
    unsigned char red, green, blue;
};

// Converts count rendered pixels (blue, green, red, unused) in place to red,
// green, blue, alpha: alpha 0 where the key applies and matches exactly, 255
// everywhere else.
void ConvertRenderedPixels(unsigned char* pixels, size_t count, const PictureKey& key);

inline bool SameKey(const PictureKey& a, const PictureKey& b)
{
    return a.apply == b.apply && (!a.apply || (a.red == b.red && a.green == b.green && a.blue == b.blue));
}
