#pragma once
// A view's memory of the frames it presented, for drawing only what moved:
// what lay behind each frame's moving parts (its plate) and the boxes those
// parts covered (render/screen_boxes.h). A back buffer that holds a frame
// with the same plate as the next differs from it only inside the boxes of
// the two, so only there need the plate be restored.
#include "gl/frame_surface.h"
#include "render/monitor_layout.h"

// The boxes one view's frame can have: one per placed galaxy and one for
// the text (render/screen_boxes.h).
inline constexpr int MaxSkyBoxes = 4;

struct SkyBoxes {
    DamageRect Boxes[MaxSkyBoxes];
    int Count = 0;
};

// The pixels inside the rectangle: 0 for an empty one.
long long RectPixels(const DamageRect& rect);

// Everything a view's frame shows outside its boxes.
struct PlateKey {
    MonitorArea Area{};
    bool Background = false;
    int Index = 0;
    unsigned int Texture = 0;
};
bool operator==(const PlateKey& a, const PlateKey& b);

struct FrameBoxes {
    PlateKey Key;
    SkyBoxes Boxes;
};

class DamageHistory {
public:
    // The oldest back buffer a view can restore, in presents.
    static constexpr int Depth = 4;

    // The frame presented age presents ago (1: the last), when it is
    // remembered and lay on the plate key; nullptr otherwise.
    const FrameBoxes* Back(int age, const PlateKey& key) const;
    // Remembers a frame just presented.
    void Presented(const FrameBoxes& frame);
    // Forgets every frame: the next is drawn whole.
    void Forget() { known_ = 0; }

private:
    FrameBoxes frames_[Depth];
    int newest_ = 0;  // index of the last presented
    int known_ = 0;   // how many of the last ones are remembered
};

// Up to this many disjoint rectangles describe a union; a union that needs
// more is described by its bounding box.
inline constexpr int MaxUnionRects = 64;

struct RectUnion {
    DamageRect Rects[MaxUnionRects];
    int Count = 0;
};

// The union of count rectangles as disjoint rectangles (bands top to bottom
// merged where they agree); empty rectangles are left out.
RectUnion DisjointUnion(const DamageRect* rects, int count);
