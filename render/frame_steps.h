#pragma once
// The steps a frame is made of, for the renderer's own files, the tests and
// the benchmark. Each leaves the resting GL state as it found it.
#include <chrono>
#include <optional>

#include "galaxy/galaxy_set.h"
#include "render/closing_check.h"
#include "render/scene_resources.h"
#include "render/sky.h"
#include "render/star_sprite.h"
#include "settings/settings_record.h"

// TravelSpeed x 0.001, in single precision: the time scale of every flight path.
float FrameTimeScale(const SaverSettings& settings);

// The offset of galaxy g from its base position (0, 0, -20) at flight phase p
// and time scale s. Galaxies 2 and above share the diagonal path.
void FlightOffset(int galaxy, int phase, float timeScale, double offset[3]);

// The part of a picture the plate shows: texture coordinates from (U0, V0)
// at its lower left to (U1, V1) at its upper right.
struct PlateCrop {
    float U0, V0, U1, V1;
};
// Cropped to fill and centred, never stretched: a view wider than the
// picture loses strips at the top and bottom, a narrower one at the sides.
// At the picture's own shape the whole picture, 0 to 1 exactly.
PlateCrop CropToFill(double viewAspect, double pictureAspect);

// The background picture of slot backgroundIndex (slot 0 for one out of
// range), as a plate at depth 100 filling a view of the given aspect ratio,
// cropped to the view's shape. It lies on a cleared buffer and its pictures
// are opaque, so it replaces what is there, unblended: the same pixels as
// adding it onto the clear, for less work.
int PlateSlot(int backgroundIndex);
void DrawBackgroundPlate(const BackgroundTextures& backgrounds, int backgroundIndex, double viewAspect);
void DrawBackgroundPlate(const BackgroundTextures& backgrounds, int backgroundIndex, double viewAspect);

// The text's offset from its base position (0, 0, -10) at text phase q and
// time scale s.
void TextOffset(int phase, float timeScale, double offset[3]);

// The settings' text, with a final terminator however the record was
// damaged: what the text step draws.
struct StoredText {
    explicit StoredText(const SaverSettings& settings);
    char Bytes[TextFieldBytes + 1];
};

// Places, spins and draws the sky's text, then advances its phase and spin.
void DrawTextStep(Sky& sky, const OutlineFont& font, const SaverSettings& settings, float timeScale);

// Sets galaxy g's transform, advances its phase and spin and works out the
// billboard corners. Leaves the galaxy's transform in place.
SpriteCorners PlaceGalaxy(Sky& sky, int galaxy, float timeScale, int rotateSpeed);

// Draws the stars of a galaxy under the current transform and corners; the
// sprite texture is switched on and bound once for the whole galaxy. False
// when it stopped part-way because closing said the program is closing.
bool DrawGalaxyStars(const Galaxy& galaxy, unsigned int starTexture, const SpriteCorners& corners,
                     ClosingCheck closing);

// Where a frame restores its plate instead of drawing all of it, the rest of
// the view being left as the back buffer holds it: each rectangle cleared
// with the mask and the plate drawn again inside it.
struct PlateRestore {
    const DamageRect* Rects;
    int Count;
    unsigned int ClearMask;
};

// One view's part of a frame, in the viewport already set: the sky's frame
// count, its plate (all of it, or only inside restore's rectangles), its
// text and its galaxies. False when it was given up.
bool DrawSkyScene(Sky& sky, double viewAspect, const SceneResources& resources, const SaverSettings& settings,
                  float timeScale, ClosingCheck closing, const PlateRestore* restore = nullptr);

// A frame nobody sees: the sky moves on as a drawn frame moves it (its frame
// count, the text's colour, spin and phase when on, every galaxy's phase
// and spin), with no GL call. EndSkyCycle follows as after a drawn frame.
void AdvanceSkyUndrawn(Sky& sky, const SaverSettings& settings);

// After the frame is shown, now being the frame's time on the saver's clock
// (none when time is counted in frames): a sky at its cycle's end gets new galaxies (unless the
// program is closing) and the next picture, once a second has passed since
// its last change (render/change_clock.h); until then its frames go on
// counting past the cycle.
void EndSkyCycle(Sky& sky, const SaverSettings& settings, ClosingCheck closing,
                 std::optional<std::chrono::nanoseconds> now);
