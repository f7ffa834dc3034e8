#pragma once
// Where a view's next frame draws over its plate: a box in the drawable's
// pixels for each galaxy and for the text, worked out from the transforms the
// frame will use, before it is drawn. A box holds every pixel its part can
// touch (sprite sizes, spin, projection and rounding allowed for), so a frame
// that restores its plate inside the boxes of two frames shows the same
// pixels as one drawn whole.
#include "gl/frame_surface.h"
#include "render/frame_damage.h"
#include "render/monitor_layout.h"
#include "render/sky.h"
#include "settings/settings_record.h"
#include "text3d/outline_font.h"

// The boxes of what the sky's next frame draws in area (its viewport): the
// text when on, and each galaxy that has stars; clipped to the area. A part
// that reaches the near plane, or that cannot be bounded, gets the whole area.
SkyBoxes SkyScreenBoxes(const Sky& sky, const MonitorArea& area, const OutlineFont& font,
                        const SaverSettings& settings, float timeScale);
