#include "render/saver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "galaxy/galaxy_shapes.h"
#include "gl/gl_api.h"
#include "render/depth_buffer.h"
#include "render/frame_steps.h"
#include "render/screen_boxes.h"
#include "text3d/outline_font.h"

namespace {

// Monitor k's seed: the saver's own for the first, spread apart for the
// rest so that neighbouring seeds do not give look-alike first draws.
uint32_t MonitorSeed(uint32_t seed, int monitor)
{
    return seed + static_cast<uint32_t>(monitor) * 0x9E3779B9u;
}

bool SamePlace(const MonitorArea& a, int aHeight, const MonitorArea& b, int bHeight)
{
    return a.X == b.X && aHeight - a.Y == bHeight - b.Y && a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

Saver::Saver(const SaverSettings& settings, uint32_t seed, PictureLoading loading, ChangeClock clock)
    : settings_(settings), seed_(seed), clock_(std::move(clock))
{
    resources_.Backgrounds.Loading = loading;
    views_.push_back(std::make_unique<View>());
    views_.front()->Id = nextId_++;
}

Saver::~Saver() = default;

bool Saver::WantsFont() const
{
    return resources_.Backgrounds.Loading == PictureLoading::AllAtStart || settings_.TextOn;
}

void Saver::InitScene(FrameSurface* surface, int width, int height, bool withFont, const PreparedOutlineFont* prepared)
{
    // The font's lists come first, right after the context: the GL calls
    // keep this order.
    if (withFont) {
        // A bounded copy: a damaged record may lack its zero.
        const std::string message(settings_.Text, strnlen(settings_.Text, TextFieldBytes));
        BuildOutlineFont(resources_.Font, surface, message.c_str(), prepared);
    }
    SetDrawableSize(width, height);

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

    View& first = *views_.front();
    first.Sky = Sky{};
    resources_.Loader.SetMipmapping(1);
    LoadSceneTextures(resources_.Loader, resources_.StarTexture, resources_.Backgrounds, first.Sky.BackgroundIndex,
                      settings_.Background != 0);
    BuildSky(first.Sky, seed_, settings_);
}

bool Saver::BetweenFrames()
{
    return UpdateBackgroundTextures(resources_.Loader, resources_.Backgrounds, views_.front()->Sky.BackgroundIndex,
                                    settings_.Background != 0);
}

void Saver::ShutdownScene()
{
    views_.resize(1);
    divided_ = false;
    nextSkyNumber_ = 1;
    FreeGalaxies(views_.front()->Sky.Galaxies);
    DeleteOutlineFont(resources_.Font);
}

void Saver::SetDrawableSize(int width, int height)
{
    View& first = *views_.front();
    first.AspectRatio = SetViewArea(0, 0, width, height);
    drawableWidth_ = width;
    drawableHeight_ = height;
    ForgetFrames();
}

void Saver::ForgetFrames()
{
    for (const auto& view : views_) {
        view->Damage.Forget();
    }
}

std::unique_ptr<View> Saver::NewView()
{
    const int monitor = nextSkyNumber_++;
    // Built as InitScene builds the first, at the first view's point in the
    // picture cycle so that every view shows the same picture.
    auto view = std::make_unique<View>();
    view->Id = nextId_++;
    BuildSky(view->Sky, MonitorSeed(seed_, monitor), settings_);
    const Sky& first = views_.front()->Sky;
    view->Sky.Galaxies.FrameCounter = first.Galaxies.FrameCounter;
    view->Sky.BackgroundIndex = first.BackgroundIndex;
    return view;
}

std::vector<int> Saver::MatchViews(std::span<const MonitorArea> areas, int height) const
{
    const size_t oldCount = views_.size();
    std::vector<int> match(areas.size(), -1);
    std::vector<bool> taken(oldCount, false);
    // Only areas of a divided drawable have a place to compare.
    for (size_t j = 0; j < areas.size() && divided_; ++j) {
        for (size_t i = 0; i < oldCount; ++i) {
            if (!taken[i] && SamePlace(areas[j], height, views_[i]->Area, areasHeight_)) {
                match[j] = static_cast<int>(i);
                taken[i] = true;
                break;
            }
        }
    }
    size_t next = 0;
    for (int& m : match) {
        while (m < 0 && next < oldCount && taken[next]) {
            ++next;
        }
        if (m < 0 && next < oldCount) {
            m = static_cast<int>(next);
            taken[next] = true;
        }
    }
    return match;
}

void Saver::SetMonitorAreas(int width, int height, std::span<const MonitorArea> areas)
{
    const bool wasDivided = divided_;
    drawableWidth_ = width;
    drawableHeight_ = height;
    ForgetFrames();
    const size_t count = std::min(areas.size(), static_cast<size_t>(MaxMonitorScenes));
    if (count == 0) {
        // No monitor in the drawable: one view, the first, over all of it.
        views_.resize(1);
        divided_ = false;
        if (wasDivided) {
            SetDrawableSize(width, height);
        }
        return;
    }
    const std::vector<int> match = MatchViews(areas.first(count), height);
    // New views are built while the first view is still the old first: they
    // start at its point of the picture cycle.
    std::vector<std::unique_ptr<View>> views(count);
    for (size_t j = 0; j < count; ++j) {
        if (match[j] < 0) {
            views[j] = NewView();
        }
    }
    // Each kept view to the area that continues it; the rest are freed.
    for (size_t j = 0; j < count; ++j) {
        if (match[j] >= 0) {
            views[j] = std::move(views_[static_cast<size_t>(match[j])]);
        }
    }
    views_ = std::move(views);
    areasHeight_ = height;
    if (count < 2) {
        divided_ = false;
        if (wasDivided) {
            SetDrawableSize(width, height);
        }
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        views_[k]->Area = areas[k];
    }
    divided_ = true;
}

std::optional<std::chrono::nanoseconds> Saver::FrameTime() const
{
    if (!clock_) {
        return std::nullopt;
    }
    return clock_();
}

unsigned int Saver::ClearMask() const
{
    return NeedsDepthBuffer(settings_) ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
}

int Saver::SceneCount() const
{
    return divided_ ? static_cast<int>(views_.size()) : 1;
}

MonitorArea Saver::SceneArea(size_t k) const
{
    return divided_ ? views_[k]->Area : MonitorArea{ 0, 0, drawableWidth_, drawableHeight_ };
}

FrameBoxes Saver::NextFrameBoxes(const View& view, const MonitorArea& area) const
{
    FrameBoxes next;
    next.Key.Area = area;
    next.Key.Background = settings_.Background != 0;
    next.Key.Index = PlateSlot(view.Sky.BackgroundIndex);
    next.Key.Texture = resources_.Backgrounds.Textures[next.Key.Index].glName;
    next.Boxes = SkyScreenBoxes(view.Sky, area, resources_.Font, settings_, FrameTimeScale(settings_));
    return next;
}

bool Saver::DrawScenes(size_t first, size_t count, const FrameBoxes* next, const BackBufferState& back, bool restore,
                       bool setAreas, ClosingCheck closing)
{
    const float s = FrameTimeScale(settings_);
    bool givenUp = false;
    for (size_t k = first; k < first + count; ++k) {
        View& view = *views_[k];
        // Each area gets its viewport and projection even once the frame is
        // given up.
        if (setAreas) {
            const MonitorArea& a = view.Area;
            view.AspectRatio = SetViewArea(a.X, a.Y, a.Width, a.Height);
        }
        if (givenUp) {
            continue;
        }
        if (!restore) {
            givenUp = !DrawSkyScene(view.Sky, view.AspectRatio, resources_, settings_, s, closing);
            continue;
        }
        // The back buffer holds a frame on the same plate: it differs from
        // this one only inside the boxes of the two.
        const FrameBoxes& now = next[k - first];
        const FrameBoxes* then = view.Damage.Back(back.Age, now.Key);
        DamageRect rects[2 * MaxSkyBoxes];
        int n = 0;
        for (int b = 0; b < then->Boxes.Count; ++b) {
            rects[n++] = then->Boxes.Boxes[b];
        }
        for (int b = 0; b < now.Boxes.Count; ++b) {
            rects[n++] = now.Boxes.Boxes[b];
        }
        const RectUnion damage = DisjointUnion(rects, n);
        for (int r = 0; r < damage.Count; ++r) {
            restoredPixels_ += RectPixels(damage.Rects[r]);
        }
        const PlateRestore plate{ damage.Rects, damage.Count, ClearMask() };
        givenUp = !DrawSkyScene(view.Sky, view.AspectRatio, resources_, settings_, s, closing, &plate);
    }
    return !givenUp;
}

void Saver::PresentScenes(FrameSurface* surface, size_t first, size_t count, const FrameBoxes* next,
                          const BackBufferState& back)
{
    DamageRect rects[2 * MaxSkyBoxes * MaxMonitorScenes];
    int n = 0;
    bool damaged = back.TakesDamage;
    for (size_t k = first; k < first + count && damaged; ++k) {
        const FrameBoxes& now = next[k - first];
        const FrameBoxes* last = views_[k]->Damage.Back(1, now.Key);
        damaged = last != nullptr;
        for (int b = 0; damaged && b < last->Boxes.Count; ++b) {
            rects[n++] = last->Boxes.Boxes[b];
        }
        for (int b = 0; damaged && b < now.Boxes.Count; ++b) {
            rects[n++] = now.Boxes.Boxes[b];
        }
    }
    if (damaged) {
        const RectUnion damage = DisjointUnion(rects, n);
        PresentFrameDamage(surface, damage.Rects, damage.Count);
    } else {
        PresentFrame(surface);
    }
    for (size_t k = first; k < first + count; ++k) {
        views_[k]->Damage.Presented(next[k - first]);
    }
}

FrameOutcome Saver::RenderFrame(FrameSurface* surface, ClosingCheck closing)
{
    const std::optional<std::chrono::nanoseconds> now = FrameTime();
    // Where the platform can tell what the back buffer holds, or take the
    // damage, the frame's boxes are worked out before it is drawn; a frame
    // the back buffer holds with the same plate lets only they be redrawn.
    // Where it can do neither, the frame is drawn whole and nothing is kept.
    const BackBufferState back = QueryBackBuffer(surface);
    const bool tracked = back.Age > 0 || back.TakesDamage;
    const size_t count = static_cast<size_t>(SceneCount());
    FrameBoxes next[MaxMonitorScenes];
    bool restore = tracked && back.Age > 0;
    for (size_t k = 0; k < count && tracked; ++k) {
        next[k] = NextFrameBoxes(*views_[k], SceneArea(k));
        restore = restore && views_[k]->Damage.Back(back.Age, next[k].Key) != nullptr;
    }
    if (!tracked) {
        ForgetFrames();
    }

    restoredPixels_ = 0;
    if (!restore) {
        // One clear for the whole drawable: black wherever no view is.
        glClear(ClearMask());
        restoredPixels_ = RectPixels({ 0, 0, drawableWidth_, drawableHeight_ });
    }
    const bool drawn = DrawScenes(0, count, next, back, restore, divided_, closing);
    if (divided_) {
        // The first's viewport is left in place (the --fps overlay goes in its corner).
        const MonitorArea& first = views_.front()->Area;
        glViewport(first.X, first.Y, first.Width, first.Height);
    }
    if (!drawn) {
        // Part of a frame is in the back buffer now: the next is drawn whole.
        ForgetFrames();
        return FrameOutcome::GivenUp;
    }

    glFinish();
    if (tracked) {
        PresentScenes(surface, 0, count, next, back);
    } else {
        PresentFrame(surface);
    }

    for (size_t k = 0; k < count; ++k) {
        EndSkyCycle(views_[k]->Sky, settings_, closing, now);
    }
    return FrameOutcome::Presented;
}

void Saver::SkipFrame()
{
    for (size_t k = 0; k < static_cast<size_t>(SceneCount()); ++k) {
        AdvanceSkyUndrawn(views_[k]->Sky, settings_);
        EndSkyCycle(views_[k]->Sky, settings_, {}, FrameTime());
    }
    ForgetFrames();
}

bool Saver::SkipViewFrame(ViewId id)
{
    View* view = FindView(id);
    if (view == nullptr) {
        return false;
    }
    AdvanceSkyUndrawn(view->Sky, settings_);
    EndSkyCycle(view->Sky, settings_, {}, FrameTime());
    view->Damage.Forget();
    return true;
}

ViewId Saver::AddView()
{
    views_.push_back(NewView());
    return views_.back()->Id;
}

bool Saver::RemoveView(ViewId id)
{
    if (views_.size() < 2) {
        return false;
    }
    for (size_t k = 0; k < views_.size(); ++k) {
        if (views_[k]->Id == id) {
            views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(k));
            return true;
        }
    }
    return false;
}

std::vector<ViewId> Saver::Views() const
{
    std::vector<ViewId> ids;
    ids.reserve(views_.size());
    for (const auto& view : views_) {
        ids.push_back(view->Id);
    }
    return ids;
}

View* Saver::FindView(ViewId id)
{
    for (const auto& view : views_) {
        if (view->Id == id) {
            return view.get();
        }
    }
    return nullptr;
}

FrameOutcome Saver::RenderViewFrame(ViewId id, FrameSurface* surface, int width, int height, ClosingCheck closing)
{
    View* view = FindView(id);
    if (view == nullptr) {
        return FrameOutcome::GivenUp;
    }
    const std::optional<std::chrono::nanoseconds> now = FrameTime();
    const BackBufferState back = QueryBackBuffer(surface);
    const bool tracked = back.Age > 0 || back.TakesDamage;
    view->Area = MonitorArea{ 0, 0, width, height };
    FrameBoxes next;
    if (tracked) {
        next = NextFrameBoxes(*view, view->Area);
    } else {
        view->Damage.Forget();
    }
    const bool restore = tracked && back.Age > 0 && view->Damage.Back(back.Age, next.Key) != nullptr;
    restoredPixels_ = 0;
    if (!restore) {
        glClear(ClearMask());
        restoredPixels_ = RectPixels({ 0, 0, width, height });
    }
    view->AspectRatio = SetViewArea(0, 0, width, height);
    const size_t k = static_cast<size_t>(std::find_if(views_.begin(), views_.end(),
                                                      [view](const auto& v) { return v.get() == view; }) -
                                         views_.begin());
    if (!DrawScenes(k, 1, &next, back, restore, false, closing)) {
        view->Damage.Forget();
        return FrameOutcome::GivenUp;
    }
    glFinish();
    if (tracked) {
        PresentScenes(surface, k, 1, &next, back);
    } else {
        PresentFrame(surface);
    }
    EndSkyCycle(view->Sky, settings_, closing, now);
    return FrameOutcome::Presented;
}
