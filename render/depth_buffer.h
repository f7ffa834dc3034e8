#pragma once
// The depth buffer the frames need. Only the flying text is drawn with the
// depth test; everything else is blended in drawing order, so without the
// text a frame clears colour alone and the surface's depth buffer is never
// read or written. The settings are read once per run, so the answer holds
// for the surface's whole life.
#include "settings/settings_record.h"

inline bool NeedsDepthBuffer(const SaverSettings& settings)
{
    return settings.TextOn != 0;
}

// Depth bits to ask the surface for: 24 for the text. Without the text the
// smallest buffer rather than none: Mesa's llvmpipe rasterises a surface
// with no depth buffer by another path, whose rounding puts a few star
// pixels one step off the frames drawn with one; with 16 bits the frames
// stay the same and the buffer takes half the memory.
inline int DepthBufferBits(const SaverSettings& settings)
{
    return NeedsDepthBuffer(settings) ? 24 : 16;
}
