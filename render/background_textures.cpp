#include "render/background_textures.h"

#include "gl/gl_api.h"
#include "render/scene_state.h"
#include "settings/settings_store.h"
#include "texture/prepared_pictures.h"
#include "texture/texture_loader.h"

namespace {

PictureLoading Loading = PictureLoading::AllAtStart;

// Per background slot: whether its load has been made (a failed one too: its
// name stays 0 and the plate is drawn with it, as at set-up), and whether
// its picture has been asked of the preparing thread.
bool Loaded[BackgroundCount];
bool Requested[BackgroundCount];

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

int CurrentSlot()
{
    const int index = SceneState.BackgroundIndex;
    return index >= 0 && index < BackgroundCount ? index : 0;
}

void LoadSlot(int slot)
{
    GlobalTextureLoader.LoadTextureResource(BackgroundResourceId(slot), PictureResourceType,
                                            SceneState.BackgroundTextures[slot], PlainPicture);
    Loaded[slot] = true;
    Requested[slot] = false;
}

void UnloadSlot(int slot)
{
    TextureInfo& info = SceneState.BackgroundTextures[slot];
    if (info.glName != 0) {
        const GLuint name = info.glName;
        glDeleteTextures(1, &name);
    }
    info = TextureInfo{};
    Loaded[slot] = false;
}

void RequestSlot(int slot)
{
    if (!Loaded[slot] && !Requested[slot]) {
        Requested[slot] = RequestPreparedPicture(
            PictureRequest{ BackgroundResourceId(slot), PictureResourceType, PlainPicture }, GlobalTextureLoader);
    }
}

}  // namespace

void SetPictureLoading(PictureLoading loading)
{
    Loading = loading;
}

PictureLoading CurrentPictureLoading()
{
    return Loading;
}

void LoadSceneTextures()
{
    const bool all = Loading == PictureLoading::AllAtStart;
    for (int slot = 0; slot < BackgroundCount; ++slot) {
        Loaded[slot] = false;
        Requested[slot] = false;
    }
    for (const ScenePicture& picture : ScenePictures()) {
        const int slot = SlotOfPicture(picture.Id);
        if (slot < 0) {
            GlobalTextureLoader.LoadTextureResource(picture.Id, picture.Type, SceneState.StarTexture, picture.Kind);
        } else if (all || (SaverSettings.Background && slot == CurrentSlot())) {
            GlobalTextureLoader.LoadTextureResource(picture.Id, picture.Type, SceneState.BackgroundTextures[slot],
                                                    picture.Kind);
            Loaded[slot] = true;
        }
    }
}

bool UpdateBackgroundTextures()
{
    // Without the plate no frame draws a background.
    if (Loading != PictureLoading::AsNeeded || !SaverSettings.Background) {
        return false;
    }
    const int current = CurrentSlot();
    const int next = (current + 1) % BackgroundCount;
    if (Loaded[current]) {
        // Within a cycle: the next picture's pixels are asked for, to be
        // ready when the cycle ends.
        RequestSlot(next);
        return false;
    }
    // A cycle has just ended: the picture it showed goes before the coming
    // frame's is uploaded (prepared ahead, or decoded now), so one
    // background texture is held at a time.
    for (int slot = 0; slot < BackgroundCount; ++slot) {
        if (Loaded[slot]) {
            UnloadSlot(slot);
        }
    }
    LoadSlot(current);
    RequestSlot(next);
    return true;
}
