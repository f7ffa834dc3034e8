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

FrameOutcome Saver::RenderFrame(FrameSurface* surface, ClosingCheck closing)
{
    const std::optional<std::chrono::nanoseconds> now = FrameTime();
    const float s = FrameTimeScale(settings_);
    // One clear for the whole drawable: black wherever no view is.
    glClear(ClearMask());
    bool givenUp = false;
    if (!divided_) {
        View& view = *views_.front();
        givenUp = !DrawSkyScene(view.Sky, view.AspectRatio, resources_, settings_, s, closing);
    } else {
        // Each area gets its viewport and projection even once the frame is
        // given up, and the first's viewport is left in place (the --fps
        // overlay goes in its corner).
        for (const auto& view : views_) {
            const MonitorArea& a = view->Area;
            view->AspectRatio = SetViewArea(a.X, a.Y, a.Width, a.Height);
            if (!givenUp) {
                givenUp = !DrawSkyScene(view->Sky, view->AspectRatio, resources_, settings_, s, closing);
            }
        }
        const MonitorArea& first = views_.front()->Area;
        glViewport(first.X, first.Y, first.Width, first.Height);
    }
    if (givenUp) {
        return FrameOutcome::GivenUp;
    }

    glFinish();
    PresentFrame(surface);

    for (size_t k = 0; k < static_cast<size_t>(SceneCount()); ++k) {
        EndSkyCycle(views_[k]->Sky, settings_, closing, now);
    }
    return FrameOutcome::Presented;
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
    const float s = FrameTimeScale(settings_);
    glClear(ClearMask());
    view->Area = MonitorArea{ 0, 0, width, height };
    view->AspectRatio = SetViewArea(0, 0, width, height);
    if (!DrawSkyScene(view->Sky, view->AspectRatio, resources_, settings_, s, closing)) {
        return FrameOutcome::GivenUp;
    }
    glFinish();
    PresentFrame(surface);
    EndSkyCycle(view->Sky, settings_, closing, now);
    return FrameOutcome::Presented;
}
