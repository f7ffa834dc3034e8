/*
 * Keeps a ring of the last few presented frames, each with its plate key and boxes, so a view can
 * look back a number of presents for a frame drawn on the same plate. It also turns overlapping
 * rectangles into disjoint ones: bands cut at every edge, intervals merged per band, and equal
 * neighbouring bands stacked.
 */
#include "render/frame_damage.h"

#include <algorithm>

// Inverted or zero-width rectangles count as empty; the product is taken in long long so a large
// area cannot overflow int.
long long RectPixels(const DamageRect& rect)
{
    if (rect.X1 <= rect.X0 || rect.Y1 <= rect.Y0) {
        return 0;
    }
    return static_cast<long long>(rect.X1 - rect.X0) * (rect.Y1 - rect.Y0);
}

bool operator==(const PlateKey& a, const PlateKey& b)
{
    return a.Area.X == b.Area.X && a.Area.Y == b.Area.Y && a.Area.Width == b.Area.Width &&
           a.Area.Height == b.Area.Height && a.Background == b.Background && a.Index == b.Index &&
           a.Texture == b.Texture;
}

const FrameBoxes* DamageHistory::Back(int age, const PlateKey& key) const
{
    if (age < 1 || age > known_) {
        return nullptr;
    }
    // Age 1 is the slot at newest_, and adding Depth keeps the index non-negative: newest_ 1 and
    // age 3 give (1 - 2 + 4) % 4 = 3.
    const FrameBoxes& frame = frames_[(newest_ - (age - 1) + Depth) % Depth];
    return frame.Key == key ? &frame : nullptr;
}

void DamageHistory::Presented(const FrameBoxes& frame)
{
    // The slot is advanced before the store, so newest_ names the frame just stored; once Depth
    // frames are known the oldest is overwritten.
    newest_ = (newest_ + 1) % Depth;
    frames_[newest_] = frame;
    if (known_ < Depth) {
        ++known_;
    }
}

namespace {

// The x intervals of one horizontal band, merged and in order.
struct Band {
    int Y0 = 0, Y1 = 0;
    int Count = 0;
    // Start and end pairs: interval k runs from X[2k] to X[2k+1].
    int X[2 * MaxUnionRects] = {};
};

// The smallest box around the non-empty rectangles, or {0, 0, 0, 0} when there are none.
DamageRect Bounding(const DamageRect* rects, int count)
{
    DamageRect box{ 0, 0, 0, 0 };
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const DamageRect& r = rects[i];
        if (RectPixels(r) == 0) {
            continue;
        }
        box = any ? DamageRect{ std::min(box.X0, r.X0), std::min(box.Y0, r.Y0), std::max(box.X1, r.X1),
                                std::max(box.Y1, r.Y1) }
                  : r;
        any = true;
    }
    return box;
}

bool SameIntervals(const Band& a, const Band& b)
{
    return a.Count == b.Count && std::equal(a.X, a.X + a.Count, b.X);
}

}  // namespace

RectUnion DisjointUnion(const DamageRect* rects, int count)
{
    RectUnion out;
    if (count > MaxUnionRects) {
        // Beyond the bands' room: the bounding box says no less.
        out.Rects[0] = Bounding(rects, count);
        out.Count = RectPixels(out.Rects[0]) > 0 ? 1 : 0;
        return out;
    }
    // Every rectangle edge becomes a band boundary, so within a band each rectangle either covers
    // it fully or misses it.
    int ys[2 * MaxUnionRects];
    int yCount = 0;
    for (int i = 0; i < count; ++i) {
        if (RectPixels(rects[i]) > 0) {
            ys[yCount++] = rects[i].Y0;
            ys[yCount++] = rects[i].Y1;
        }
    }
    std::sort(ys, ys + yCount);
    yCount = static_cast<int>(std::unique(ys, ys + yCount) - ys);

    Band previous;
    int previousFirst = 0;  // the rectangles the previous band opened
    for (int b = 0; b + 1 < yCount; ++b) {
        Band band;
        band.Y0 = ys[b];
        band.Y1 = ys[b + 1];
        // The intervals covering this band, sorted by their start, merged.
        std::pair<int, int> spans[MaxUnionRects];
        int spanCount = 0;
        for (int i = 0; i < count; ++i) {
            const DamageRect& r = rects[i];
            if (RectPixels(r) > 0 && r.Y0 <= band.Y0 && r.Y1 >= band.Y1) {
                spans[spanCount++] = { r.X0, r.X1 };
            }
        }
        std::sort(spans, spans + spanCount);
        for (int i = 0; i < spanCount; ++i) {
            // Touching or overlapping spans join: [0,10], [5,20] and [30,40] give X = 0, 20, 30,
            // 40, which is two rectangles.
            if (band.Count > 0 && spans[i].first <= band.X[band.Count - 1]) {
                band.X[band.Count - 1] = std::max(band.X[band.Count - 1], spans[i].second);
            } else {
                band.X[band.Count++] = spans[i].first;
                band.X[band.Count++] = spans[i].second;
            }
        }
        if (band.Count > 0 && previous.Count > 0 && previous.Y1 == band.Y0 && SameIntervals(previous, band)) {
            // The same intervals as the band below: its rectangles grow.
            for (int k = previousFirst; k < out.Count; ++k) {
                out.Rects[k].Y1 = band.Y1;
            }
            // Keeps the contiguity test true for the band after this one.
            previous.Y1 = band.Y1;
            continue;
        }
        // The rectangles needed would exceed the fixed room, so one bounding box stands for the
        // union.
        if (out.Count + band.Count / 2 > MaxUnionRects) {
            out.Rects[0] = Bounding(rects, count);
            out.Count = 1;
            return out;
        }
        previousFirst = out.Count;
        for (int k = 0; k < band.Count; k += 2) {
            out.Rects[out.Count++] = { band.X[k], band.Y0, band.X[k + 1], band.Y1 };
        }
        previous = band;
    }
    return out;
}
