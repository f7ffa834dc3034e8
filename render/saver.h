#pragma once
// The saver: what a program runs. It owns the settings it was started with,
// what its GL context holds for the scene (render/scene_resources.h) and its
// views, each with a sky of its own (render/view.h). Every program holds one.
//
// Its life: InitScene once the context is current, RenderFrame once per tick and
// BetweenFrames after it, ShutdownScene before the context goes. In one drawable the
// views divide it (SetMonitorAreas); for drawables of their own (one surface
// per output, all sharing the context) RenderViewFrame draws one chosen view
// into whichever drawable is current. Views come and go with AddView and
// RemoveView; the others keep their skies.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "gl/frame_surface.h"
#include "render/background_textures.h"
#include "render/change_clock.h"
#include "render/closing_check.h"
#include "render/monitor_layout.h"
#include "render/scene_resources.h"
#include "render/view.h"
#include "settings/settings_record.h"

class Saver {
public:
    // A saver drawing with settings, its first sky from seed; the loading
    // choice says when the pictures become textures, the clock how whole-screen
    // changes are kept a second apart (render/change_clock.h).
    Saver(const SaverSettings& settings, uint32_t seed,
          PictureLoading loading = PictureLoading::AllAtStart, ChangeClock clock = MonotonicChangeClock());
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    const SaverSettings& Settings() const { return settings_; }
    // Draws with these settings from the next frame on; the galaxies keep
    // their star counts until their next rebuild.
    void UseSettings(const SaverSettings& settings) { settings_ = settings; }
    uint32_t Seed() const { return seed_; }
    // Times whole-screen changes by this clock from the next frame on.
    void UseChangeClock(ChangeClock clock) { clock_ = std::move(clock); }
    // Whether InitScene makes the font's lists: with the text off no frame
    // draws them (unless every picture and the font are wanted at start).
    bool WantsFont() const;

    // In the current context, for a drawable of width x height: the font's
    // lists when withFont (from the prepared glyphs when given), the
    // viewport, projection and GL state, the textures the first frame
    // draws, and the first view's sky.
    void InitScene(FrameSurface* surface, int width, int height, bool withFont,
               const PreparedOutlineFont* prepared = nullptr);
    // Once per tick, after the frame is presented: at most one step of work
    // for the frames to come (a background texture uploaded or deleted
    // ahead of its cycle). True when it made something.
    bool BetweenFrames();
    // Frees the galaxies, deletes the font's lists (no GL call when none
    // were made) and forgets the further views: one view again.
    void ShutdownScene();

    // The drawable is now width x height: viewport and projection again.
    // With the drawable divided the areas are the ones that count; this
    // sets the whole drawable's all the same, as the first view's.
    void SetDrawableSize(int width, int height);
    // Divides a drawable of width x height among the given monitor areas.
    // Two or more give each its own view; fewer give one view over the whole
    // drawable. Called again whenever the monitors or the drawable change: a
    // monitor in the same place on the screen as before keeps its view and
    // sky (the one that stays alone too), the others take the views left
    // over in order, and only a monitor beyond those gets a new sky, seeded
    // apart from every sky shown so far, at the same point of the picture
    // cycle as the first. The first area's view becomes the first view.
    void SetMonitorAreas(int width, int height, std::span<const MonitorArea> areas);
    // How many views a RenderFrame draws: 1, or the number of monitor areas.
    int SceneCount() const;

    // Draws every view of the drawable (one clear, black where no view is),
    // presents it on surface and ends each view's cycle where it is due.
    // Given up with nothing presented once closing says so.
    FrameOutcome RenderFrame(FrameSurface* surface, ClosingCheck closing = {});

    // A tick whose frame nobody can see (a covered window, a monitor
    // powered off): every view's sky moves on as a drawn frame would move
    // it and ends its cycle where due, without a GL call, so the scene is
    // where it would have been when drawing resumes. The next frame is
    // drawn whole.
    void SkipFrame();
    // The same for one view drawn alone; false for an unknown id.
    bool SkipViewFrame(ViewId id);

    // A new view with a sky of its own, seeded as the next monitor's, at the
    // first view's point of the picture cycle. Its area is set when drawn.
    ViewId AddView();
    // Frees a view's sky; the others keep theirs, and the next one becomes
    // the first when the first goes. The last view stays: false for it, as
    // for an unknown id.
    bool RemoveView(ViewId id);
    // The views in order; the first is the first monitor's.
    std::vector<ViewId> Views() const;
    // A view's state, nullptr for an unknown id.
    View* FindView(ViewId id);

    // Draws one view over the whole current drawable of width x height
    // (viewport and projection set for it), presents it on surface and ends
    // that view's cycle where due. Given up with nothing presented once
    // closing says so, and for an unknown id.
    FrameOutcome RenderViewFrame(ViewId id, FrameSurface* surface, int width, int height,
                               ClosingCheck closing = {});

    // The pixels the last frame drew its plate in (or cleared): the whole
    // drawable for a frame drawn whole, only the damage for one that was not.
    long long LastRestoredPixels() const { return restoredPixels_; }

    SceneResources& Resources() { return resources_; }
    const SceneResources& Resources() const { return resources_; }
    // The first view: the first monitor's, or the one over the whole drawable.
    View& FirstView() { return *views_.front(); }
    Sky& FirstSky() { return views_.front()->Sky; }

private:
    // A new view whose sky is seeded by the next sky number.
    std::unique_ptr<View> NewView();
    // Which old view each area continues: the one in the same place on the
    // screen (counted from the top, heights as given), else the first one
    // left over, in order; -1 for a new view.
    std::vector<int> MatchViews(std::span<const MonitorArea> areas, int height) const;
    // What each frame clears: the depth buffer only when the text uses it.
    unsigned int ClearMask() const;
    // The area view k of a RenderFrame is drawn in.
    MonitorArea SceneArea(size_t k) const;
    // What a view's next frame shows behind its moving parts, and where
    // those parts will be (render/frame_damage.h).
    FrameBoxes NextFrameBoxes(const View& view, const MonitorArea& area) const;
    // Every view's presented frames forgotten: the drawable changed.
    void ForgetFrames();
    // Draws the views of a frame, k from first to first + count - 1, each
    // in its own area when setAreas: the plate whole (the caller cleared),
    // or only inside each view's damage when restore. False when given up.
    bool DrawScenes(size_t first, size_t count, const FrameBoxes* next, const BackBufferState& back, bool restore,
                    bool setAreas, ClosingCheck closing);
    // Presents, with the damage when the surface takes it and every view
    // remembers its last frame, and has the views remember this one.
    void PresentScenes(FrameSurface* surface, size_t first, size_t count, const FrameBoxes* next,
                       const BackBufferState& back);

    // The frame's time on the change clock, read as it begins; none when
    // time is counted in frames.
    std::optional<std::chrono::nanoseconds> FrameTime() const;

    SaverSettings settings_;
    uint32_t seed_;
    ChangeClock clock_;
    SceneResources resources_;
    std::vector<std::unique_ptr<View>> views_;  // never empty
    bool divided_ = false;                      // the views divide one drawable
    ViewId nextId_ = 1;
    // The drawable's height the areas were given for.
    int areasHeight_ = 0;
    // The drawable's size (the area of a view over all of it).
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    long long restoredPixels_ = 0;
    // The number the next new sky's seed is derived from: a view added after
    // others were removed never repeats a sky still shown.
    int nextSkyNumber_ = 1;
};
