#pragma once
// What one GL context holds for the scene, shared by every view drawn in it
// (each view on a surface of that context, or a part of one): the texture
// loader and its options, the star sprite, the background pictures, and the
// outline font's lists.
#include "render/background_textures.h"
#include "text3d/outline_font.h"
#include "texture/texture_loader.h"

struct SceneResources {
    TextureLoader Loader;
    TextureInfo StarTexture = {};
    BackgroundTextures Backgrounds;
    OutlineFont Font;
};
