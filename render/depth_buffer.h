#pragma once
// Whether the frames need a depth buffer. Only the flying text is drawn with
// the depth test; everything else is blended in drawing order. Without the
// text the surface is made without depth and a frame clears colour alone,
// which saves the buffer's memory and its clear on every frame. The settings
// are read once per run, so the answer holds for the surface's whole life.
#include "settings/settings_record.h"

inline bool NeedsDepthBuffer(const SaverSettingsRecord& settings)
{
    return settings.TextOn != 0;
}
