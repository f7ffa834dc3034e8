#pragma once
// A view: a part of a drawable that shows one whole scene, at its own shape,
// with a sky of its own.
#include "render/frame_damage.h"
#include "render/monitor_layout.h"
#include "render/sky.h"

// A view's handle, for as long as it lives; never reused by its saver.
using ViewId = int;

struct View {
    ViewId Id = 0;
    MonitorArea Area{};       // in the drawable's GL pixels, from its lower left
    double AspectRatio = 0;   // of the area last set, a size below 1 counted as 1
    ::Sky Sky;
    DamageHistory Damage;     // the frames it presented, for drawing only what moved
};

// Sets the viewport to the area (lower left corner at x, y), the projection
// for its shape and the modelview to the identity; returns the aspect ratio
// it used. A window can be given an empty client area (a zero-sized preview
// parent): a size below 1 counts as 1 for the aspect ratio, so that the
// projection stays finite.
double SetViewArea(int x, int y, int width, int height);

// How much taller and wider than at 60 degrees the view of this shape sees
// at any depth: 1 for views at least 4:3 wide, more for narrower ones,
// which widen the field so that the sides stay where 4:3 has them. The
// background plate grows by as much to keep filling the view.
double TallViewScale(double aspectRatio);

// The vertical field of view, in degrees, of a view of this shape: 60,
// widened for a view narrower than 4:3 as TallViewScale says.
double ViewFieldOfView(double aspectRatio);

// The aspect ratio SetViewArea gives an area of width x height.
double ViewAspectRatio(int width, int height);

// The projection's near and far planes.
inline constexpr double ViewNear = 0.1;
inline constexpr double ViewFar = 100;
