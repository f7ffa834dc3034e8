#include "render/scene.h"

#include <ctime>

#include "galaxy/galaxy_set.h"
#include "galaxy/random_source.h"
#include "gl/gl_api.h"
#include "render/background_textures.h"
#include "text3d/outline_font.h"

namespace {

bool seedFixed = false;
unsigned int fixedSeed = 0;
uint32_t usedSeed = 0;

}  // namespace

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
    LoadSceneTextures();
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
