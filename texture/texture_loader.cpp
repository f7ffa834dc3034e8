/*
 * Sets the loader's default options and routes each texture request by kind to the picture or TGA
 * loader.
 */
#include "texture/texture_loader.h"

TextureLoader::TextureLoader()
{
    // With the key on and black, black pixels of keyable pictures become transparent by default.
    SetColourKey(1, 0, 0, 0);
    SetHighQuality(1);
    SetMipmapping(0);
    SetFilterMode(NearestFilter);
}

TextureLoader::~TextureLoader() = default;

void TextureLoader::SetColourKey(uint8_t on, uint8_t red, uint8_t green, uint8_t blue)
{
    colourKeyOn = on;
    // Switching the key off keeps the colour, so switching it back on with the
    // same colour needs no caller bookkeeping.
    if (on == 1) {
        keyRed = red;
        keyGreen = green;
        keyBlue = blue;
    }
}

void TextureLoader::SetHighQuality(uint8_t flag) { highQuality = flag; }

void TextureLoader::SetMipmapping(uint8_t flag) { mipmapping = flag; }

void TextureLoader::SetFilterMode(int32_t mode) { filterMode = mode; }

int TextureLoader::LoadTextureResource(int id, const char* type, TextureInfo& info, int32_t kind)
{
    switch (kind) {
    case PlainPicture:
    case KeyablePicture:
        // info.kind is set first because LoadPictureResource chooses the colour key from it.
        // ReservedKind records its kind but creates no texture, and an unknown kind leaves info
        // untouched.
        info.kind = kind;
        return LoadPictureResource(id, type, info);
    case TgaImage:
        info.kind = kind;
        return LoadTgaResource(id, type, info);
    case ReservedKind:
        info.kind = kind;
        return 0;
    default:
        return 0;
    }
}
