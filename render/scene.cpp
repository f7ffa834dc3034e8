#include "render/scene.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <iterator>

#include "galaxy/galaxy_set.h"
#include "galaxy/random_source.h"
#include "gl/gl_api.h"
#include "render/outline_font.h"

SceneStateRecord StartSceneState()
{
    SceneStateRecord start{};
    start.FlightPhase[0] = 1000;
    start.FlightPhase[1] = 3000;
    start.FlightPhase[2] = 7000;
    return start;
}

SceneStateRecord SceneState = StartSceneState();

namespace {

constexpr const char* PictureType = PictureResourceType;
constexpr int StarSpriteId = StarSpritePictureId;

// The twelve pictures in the order they are loaded: the star sprite, then
// the backgrounds by resource id.
constexpr std::array<ScenePicture, 1 + BackgroundCount> MakeLoadOrder()
{
    std::array<int, BackgroundCount> ids{};
    std::copy(std::begin(BackgroundPictureIds), std::end(BackgroundPictureIds), ids.begin());
    std::sort(ids.begin(), ids.end());
    std::array<ScenePicture, 1 + BackgroundCount> order{};
    order[0] = { StarSpriteId, PictureType, KeyablePicture };
    for (int i = 0; i < BackgroundCount; ++i) {
        order[i + 1] = { ids[i], PictureType, PlainPicture };
    }
    return order;
}
constexpr auto LoadOrder = MakeLoadOrder();

bool seedFixed = false;
unsigned int fixedSeed = 0;
uint32_t usedSeed = 0;

// The slot a background picture is shown in (an id the table lacks, which
// no caller passes, gives the last slot rather than one past it).
int SlotForBackgroundId(int id)
{
    int slot = 0;
    while (slot < BackgroundCount - 1 && BackgroundPictureIds[slot] != id) {
        ++slot;
    }
    return slot;
}

}  // namespace

std::span<const ScenePicture> ScenePictures()
{
    return LoadOrder;
}

int BackgroundResourceId(int slot)
{
    if (slot < 0 || slot >= BackgroundCount) {
        return 0;
    }
    return BackgroundPictureIds[slot];
}

void FixSceneSeed(unsigned int seed)
{
    seedFixed = true;
    fixedSeed = seed;
}

uint32_t SceneSeed()
{
    return usedSeed;
}

void SetSceneViewport(int width, int height)
{
    SetSceneArea(0, 0, width, height);
}

void SetSceneArea(int x, int y, int width, int height)
{
    // A window can be given an empty client area (a zero-sized preview
    // parent); a size below 1 counts as 1 for the aspect ratio so that the
    // projection stays finite.
    glViewport(x, y, width > 0 ? width : 0, height > 0 ? height : 0);
    const int aspectWidth = width > 0 ? width : 1;
    const int aspectHeight = height > 0 ? height : 1;
    SceneState.AspectRatio = static_cast<double>(aspectWidth) / static_cast<double>(aspectHeight);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, SceneState.AspectRatio, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void InitScene(int width, int height)
{
    SetSceneViewport(width, height);

    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0.5f);
    glClearDepth(1);
    glDisable(GL_DEPTH_TEST);
    // Additive blending for everything but the text, which turns it off for itself.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glDisable(GL_TEXTURE_2D);

    usedSeed = seedFixed ? fixedSeed : static_cast<uint32_t>(std::time(nullptr));
    SeedRandom(usedSeed);

    GlobalTextureLoader.SetMipmapping(1);
    for (const ScenePicture& picture : LoadOrder) {
        TextureInfo& info = picture.Id == StarSpriteId ? SceneState.StarTexture
                                                       : SceneState.BackgroundTextures[SlotForBackgroundId(picture.Id)];
        GlobalTextureLoader.LoadTextureResource(picture.Id, picture.Type, info, picture.Kind);
    }
    BuildSceneSky();
}

void BuildSceneSky()
{
    AllocateGalaxies();

    // The start phases draw after every draw the galaxies made.
    for (int g = 0; g < 3; ++g) {
        SceneState.FlightPhase[g] += NextRandom() % 1000;
    }
}

void ShutdownScene()
{
    FreeGalaxies(GalaxySet);
    DeleteOutlineFont();
}
