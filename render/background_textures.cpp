#include "render/background_textures.h"

#include "gl/gl_api.h"
#include "texture/prepared_pictures.h"
#include "texture/texture_loader.h"

namespace {

// The slot a background picture is shown in; -1 for any other picture.
int SlotOfPicture(int id)
{
    for (int slot = 0; slot < BackgroundCount; ++slot) {
        if (BackgroundPictureIds[slot] == id) {
            return slot;
        }
    }
    return -1;
}

int SlotIn(int index)
{
    return index >= 0 && index < BackgroundCount ? index : 0;
}

void LoadSlot(TextureLoader& loader, BackgroundTextures& backgrounds, int slot)
{
    loader.LoadTextureResource(BackgroundResourceId(slot), PictureResourceType, backgrounds.Textures[slot],
                               PlainPicture);
    backgrounds.Loaded[slot] = true;
    backgrounds.Requested[slot] = false;
}

void UnloadSlot(BackgroundTextures& backgrounds, int slot)
{
    TextureInfo& info = backgrounds.Textures[slot];
    if (info.glName != 0) {
        const GLuint name = info.glName;
        glDeleteTextures(1, &name);
    }
    info = TextureInfo{};
    backgrounds.Loaded[slot] = false;
}

void RequestSlot(const TextureLoader& loader, BackgroundTextures& backgrounds, int slot)
{
    if (!backgrounds.Loaded[slot] && !backgrounds.Requested[slot] && loader.preparedPictures != nullptr) {
        backgrounds.Requested[slot] = loader.preparedPictures->Request(
            PictureRequest{ BackgroundResourceId(slot), PictureResourceType, PlainPicture }, loader);
    }
}

}  // namespace

void LoadSceneTextures(TextureLoader& loader, TextureInfo& starTexture, BackgroundTextures& backgrounds,
                       int current, bool background)
{
    const bool all = backgrounds.Loading == PictureLoading::AllAtStart;
    for (int slot = 0; slot < BackgroundCount; ++slot) {
        backgrounds.Loaded[slot] = false;
        backgrounds.Requested[slot] = false;
    }
    for (const ScenePicture& picture : ScenePictures()) {
        const int slot = SlotOfPicture(picture.Id);
        if (slot < 0) {
            loader.LoadTextureResource(picture.Id, picture.Type, starTexture, picture.Kind);
        } else if (all || (background && slot == SlotIn(current))) {
            loader.LoadTextureResource(picture.Id, picture.Type, backgrounds.Textures[slot], picture.Kind);
            backgrounds.Loaded[slot] = true;
        }
    }
}

bool UpdateBackgroundTextures(TextureLoader& loader, BackgroundTextures& backgrounds, int currentIndex,
                              bool background)
{
    // Without the plate no frame draws a background.
    if (backgrounds.Loading != PictureLoading::AsNeeded || !background) {
        return false;
    }
    const int current = SlotIn(currentIndex);
    const int next = (current + 1) % BackgroundCount;
    if (backgrounds.Loaded[current]) {
        // Within a cycle: the next picture's pixels are asked for, to be
        // ready when the cycle ends.
        RequestSlot(loader, backgrounds, next);
        return false;
    }
    // A cycle has just ended: the picture it showed goes before the coming
    // frame's is uploaded (prepared ahead, or decoded now), so one
    // background texture is held at a time.
    for (int slot = 0; slot < BackgroundCount; ++slot) {
        if (backgrounds.Loaded[slot]) {
            UnloadSlot(backgrounds, slot);
        }
    }
    LoadSlot(loader, backgrounds, current);
    RequestSlot(loader, backgrounds, next);
    return true;
}
