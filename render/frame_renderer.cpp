#include <climits>
#include <cmath>
#include <cstring>

#include "galaxy/galaxy_set.h"
#include "galaxy/galaxy_shapes.h"
#include "gl/gl_api.h"
#include "render/change_clock.h"
#include "render/closing_check.h"
#include "render/frame_steps.h"
#include "render/view.h"
#include "text3d/outline_font.h"
#include "render/star_sprite.h"

namespace {

static_assert(ConfiguredGalaxyCount <= PlacedGalaxies);

constexpr double HalfPi = Pi / 2;
constexpr int PhaseLimit = 65536;
constexpr float AngleLimit = 360;

// Stars drawn between two looks at whether the program is closing: at the
// largest budget a frame then looks a few hundred times.
constexpr int StarsBetweenClosingChecks = 4096;

// Spin step per unit of RotateSpeed, one per galaxy (the last serves the rest).
constexpr double SpinStep[PlacedGalaxies] = { 0.5, 0.6666666666666666, 1 };

// A swing between 0 and 1 along sin(rate x phase x pi/2).
double Swing(double rate, int phase)
{
    return (std::sin(rate * phase * HalfPi) + 1) * 0.5;
}

void AdvancePhase(int& phase)
{
    ++phase;
    if (phase > PhaseLimit) {
        phase = 0;
    }
}

void WrapAngle(float& angle)
{
    if (angle > AngleLimit) {
        angle = 0;
    }
}

// The text's spin and phase after it is drawn.
void AdvanceText(Sky& sky, const SaverSettings& settings)
{
    sky.TextSpin += settings.RotateSpeed;
    WrapAngle(sky.TextSpin);
    AdvancePhase(sky.TextPhase);
}

// A galaxy's spin and phase once it is placed.
void AdvanceGalaxy(Sky& sky, int slot, int rotateSpeed)
{
    sky.GalaxySpin[slot] = static_cast<float>(sky.GalaxySpin[slot] + rotateSpeed * SpinStep[slot]);
    WrapAngle(sky.GalaxySpin[slot]);
    AdvancePhase(sky.FlightPhase[slot]);
}

// A cycle longer than an int can count (CycleLength of 107374183 or more)
// holds the counter at its top instead of overflowing it.
void CountFrame(GalaxySet& galaxies)
{
    if (galaxies.FrameCounter < INT_MAX) {
        ++galaxies.FrameCounter;
    }
}

// How many galaxies a frame places: phases and spins move on even while
// the set is not built.
int PlacedCount(const GalaxySet& galaxies)
{
    return galaxies.GalaxyCount < PlacedGalaxies ? galaxies.GalaxyCount : PlacedGalaxies;
}

}  // namespace

void AdvanceSkyUndrawn(Sky& sky, const SaverSettings& settings)
{
    CountFrame(sky.Galaxies);
    if (settings.TextOn) {
        AdvanceTextColour(sky.TextColour);
        AdvanceText(sky, settings);
    }
    const int count = PlacedCount(sky.Galaxies);
    for (int g = 0; g < count; ++g) {
        AdvanceGalaxy(sky, g < PlacedGalaxies ? g : PlacedGalaxies - 1, settings.RotateSpeed);
    }
}

float FrameTimeScale(const SaverSettings& settings)
{
    return settings.TravelSpeed * 0.001f;
}

void FlightOffset(int galaxy, int phase, float timeScale, double offset[3])
{
    const double s = timeScale;
    if (galaxy == 0) {
        // Figure eight: the lemniscate of Bernoulli, half-width 20.
        const double a = s * phase * 0.6;
        const double sinA = std::sin(a);
        const double cosA = std::cos(a);
        const double d = 1 + sinA * sinA;
        offset[0] = 20 * cosA / d;
        offset[1] = 20 * sinA * cosA / d;
    } else if (galaxy == 1) {
        // Astroid of radius 15.
        const double a = s * phase * 0.6;
        const double sinA = std::sin(a);
        const double cosA = std::cos(a);
        offset[0] = 15 * cosA * cosA * cosA;
        offset[1] = 15 * sinA * sinA * sinA;
    } else {
        // Back and forth along the diagonal x = y.
        const double v = Swing(s * 0.4, phase) * 20 - 10;
        offset[0] = v;
        offset[1] = v;
    }
    offset[2] = Swing(s * 0.2, phase) * -70;
}

PlateCrop CropToFill(double viewAspect, double pictureAspect)
{
    PlateCrop crop{0, 0, 1, 1};
    if (!(viewAspect > 0) || !(pictureAspect > 0)) {
        return crop;
    }
    // The shown share of the cropped direction, centred on 0.5.
    if (viewAspect > pictureAspect) {
        const double half = pictureAspect / viewAspect * 0.5;
        crop.V0 = static_cast<float>(0.5 - half);
        crop.V1 = static_cast<float>(0.5 + half);
    } else if (viewAspect < pictureAspect) {
        const double half = viewAspect / pictureAspect * 0.5;
        crop.U0 = static_cast<float>(0.5 - half);
        crop.U1 = static_cast<float>(0.5 + half);
    }
    return crop;
}

int PlateSlot(int backgroundIndex)
{
    return backgroundIndex < 0 || backgroundIndex >= BackgroundCount ? 0 : backgroundIndex;
}

void DrawBackgroundPlate(const BackgroundTextures& backgrounds, int backgroundIndex, double viewAspect)
{
    const int index = PlateSlot(backgroundIndex);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // 57 units high at 4:3 and wider; a taller view's wider field needs more.
    const double scale = TallViewScale(viewAspect);
    const float w = static_cast<float>(viewAspect * 57 * scale);
    const float h = static_cast<float>(57 * scale);
    const PlateCrop crop = CropToFill(viewAspect,
                                      static_cast<double>(BackgroundPictureWidth) / BackgroundPictureHeight);
    glBindTexture(GL_TEXTURE_2D, backgrounds.Textures[index].glName);
    glBegin(GL_POLYGON);
    glColor4f(1, 1, 1, 1);
    glTexCoord2f(crop.U0, crop.V0);
    glVertex3f(-w, -h, -100);
    glTexCoord2f(crop.U0, crop.V1);
    glVertex3f(-w, h, -100);
    glTexCoord2f(crop.U1, crop.V1);
    glVertex3f(w, h, -100);
    glTexCoord2f(crop.U1, crop.V0);
    glVertex3f(w, -h, -100);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void TextOffset(int phase, float timeScale, double offset[3])
{
    const double s = timeScale;
    const int q = phase;
    offset[0] = (std::sin(s * 0.71 * q * HalfPi) + 1) * 0.5 * 10 - 5;
    offset[1] = (std::sin(s * 0.53 * q * HalfPi) + 1) * 0.5 * 10 - 5;
    offset[2] = (std::sin(s * 0.37 * q * HalfPi) + 1) * 0.5 * -12;
}

// The stored text is terminated within its field; a copy with a final
// terminator keeps a damaged record from being read past its end.
StoredText::StoredText(const SaverSettings& settings)
{
    std::memcpy(Bytes, settings.Text, TextFieldBytes);
    Bytes[TextFieldBytes] = '\0';
}

void DrawTextStep(Sky& sky, const OutlineFont& font, const SaverSettings& settings, float timeScale)
{
    double offset[3];
    TextOffset(sky.TextPhase, timeScale, offset);

    glLoadIdentity();
    glTranslatef(0, 0, -10);
    glTranslatef(static_cast<float>(offset[0]), static_cast<float>(offset[1]), static_cast<float>(offset[2]));
    const float spin = sky.TextSpin;
    if (settings.RotateX) {
        glRotatef(spin, 1, 0, 0);
    }
    if (settings.RotateY) {
        glRotatef(spin, 0, 1, 0);
    }
    if (settings.RotateZ) {
        glRotatef(spin, 0, 0, 1);
    }

    const StoredText text(settings);
    glDisable(GL_TEXTURE_2D);
    PrintFlyingText(font, sky.TextColour, text.Bytes);

    AdvanceText(sky, settings);
    glLoadIdentity();
}

SpriteCorners PlaceGalaxy(Sky& sky, int galaxy, float timeScale, int rotateSpeed)
{
    const int slot = galaxy < PlacedGalaxies ? galaxy : PlacedGalaxies - 1;
    glLoadIdentity();
    glTranslatef(0, 0, -20);

    double offset[3];
    FlightOffset(galaxy, sky.FlightPhase[slot], timeScale, offset);
    glTranslatef(static_cast<float>(offset[0]), static_cast<float>(offset[1]), static_cast<float>(offset[2]));

    const float a = sky.GalaxySpin[slot];
    glRotatef(a, 1, 0, 0);
    glRotatef(a, 0, 1, 0);
    glRotatef(a, 0, 0, 1);

    AdvanceGalaxy(sky, slot, rotateSpeed);

    // The screen's right and up directions in the galaxy's own frame: the
    // first two rows of the modelview rotation. Every sprite is built from
    // them, so it faces the viewer whatever the spin.
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float right[3] = { m[0], m[4], m[8] };
    const float up[3] = { m[1], m[5], m[9] };
    SpriteCorners corners;
    for (int i = 0; i < 3; ++i) {
        corners.CornerUpperLeft[i] = up[i] - right[i];
        corners.CornerLowerLeft[i] = -(right[i] + up[i]);
        corners.CornerLowerRight[i] = right[i] - up[i];
        corners.CornerUpperRight[i] = right[i] + up[i];
    }
    return corners;
}

bool DrawGalaxyStars(const Galaxy& galaxy, unsigned int starTexture, const SpriteCorners& corners,
                     ClosingCheck closing)
{
    if (galaxy.Stars == nullptr || galaxy.StarCount <= 0) {
        return true;
    }
    BeginStarSprites(starTexture);
    for (int first = 0; first < galaxy.StarCount; first += StarsBetweenClosingChecks) {
        if (first > 0 && closing()) {
            EndStarSprites();
            return false;
        }
        const int end = galaxy.StarCount - first > StarsBetweenClosingChecks ? first + StarsBetweenClosingChecks
                                                                             : galaxy.StarCount;
        for (int j = first; j < end; ++j) {
            DrawStarSprite(galaxy.Stars[j], corners);
        }
    }
    EndStarSprites();
    return true;
}

bool DrawSkyScene(Sky& sky, double viewAspect, const SceneResources& resources, const SaverSettings& settings,
                  float timeScale, ClosingCheck closing, const PlateRestore* restore)
{
    GalaxySet& galaxies = sky.Galaxies;
    CountFrame(galaxies);
    if (restore == nullptr) {
        if (settings.Background) {
            DrawBackgroundPlate(resources.Backgrounds, sky.BackgroundIndex, viewAspect);
        }
    } else if (restore->Count > 0) {
        glEnable(GL_SCISSOR_TEST);
        for (int k = 0; k < restore->Count; ++k) {
            const DamageRect& r = restore->Rects[k];
            glScissor(r.X0, r.Y0, r.X1 - r.X0, r.Y1 - r.Y0);
            glClear(restore->ClearMask);
            if (settings.Background) {
                DrawBackgroundPlate(resources.Backgrounds, sky.BackgroundIndex, viewAspect);
            }
        }
        glDisable(GL_SCISSOR_TEST);
    }
    if (settings.TextOn) {
        DrawTextStep(sky, resources.Font, settings, timeScale);
    }

    const int count = PlacedCount(galaxies);
    for (int g = 0; g < count; ++g) {
        // Given up unfinished: nothing is presented, the resting state is back.
        if (closing()) {
            return false;
        }
        const SpriteCorners corners = PlaceGalaxy(sky, g, timeScale, settings.RotateSpeed);
        const bool drawn = galaxies.Galaxies == nullptr ||
                           DrawGalaxyStars(galaxies.Galaxies[g], resources.StarTexture.glName, corners, closing);
        glLoadIdentity();
        if (!drawn) {
            return false;
        }
    }
    return true;
}

void EndSkyCycle(Sky& sky, const SaverSettings& settings, ClosingCheck closing,
                 std::optional<std::chrono::nanoseconds> now)
{
    if (now) {
        if (!sky.LastChange) {
            sky.LastChange = now;  // the first frame of these pictures
        } else if (*now - *sky.LastChange < ShortestChangeInterval) {
            return;  // held: the frame counter goes on past the cycle
        }
    }
    GalaxySet& galaxies = sky.Galaxies;
    if (galaxies.FrameCounter > galaxies.FramesPerCycle) {
        // Timed from the next frame, the first that draws the change.
        sky.LastChange.reset();
        // No one will see the next galaxies of a program that is closing.
        if (galaxies.Galaxies != nullptr && !closing()) {
            RegenerateGalaxies(galaxies, settings.Number, sky.Random);
        }
        galaxies.FrameCounter = 0;
        ++sky.BackgroundIndex;
        if (sky.BackgroundIndex > BackgroundCount - 1) {
            sky.BackgroundIndex = 0;
        }
    }
}
