#include "render/scene.h"

#include <cmath>
#include <ctime>

#include "galaxy/galaxy_set.h"
#include "galaxy/galaxy_shapes.h"
#include "galaxy/random_source.h"
#include "gl/gl_api.h"
#include "render/background_textures.h"
#include "text3d/outline_font.h"

namespace {

// The field of view, top to bottom, of a view at least as wide as the
// narrowest shape the flight paths and the text are composed for.
constexpr double FieldOfViewDegrees = 60;
constexpr double NarrowestComposedAspect = 4.0 / 3.0;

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

    // A view narrower than the composition (a portrait monitor) widens its
    // vertical field instead of losing the sides: it sees as far left and
    // right as one at the narrowest composed shape does, and more above
    // and below.
    const double scale = TallViewScale(SceneState.AspectRatio);
    double fieldOfView = FieldOfViewDegrees;
    if (scale > 1) {
        const double halfAngle = FieldOfViewDegrees * 0.5 * Pi / 180;
        fieldOfView = 2 * std::atan(std::tan(halfAngle) * scale) * 180 / Pi;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, SceneState.AspectRatio, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

double TallViewScale(double aspectRatio)
{
    return aspectRatio < NarrowestComposedAspect ? NarrowestComposedAspect / aspectRatio : 1;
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
