/*
 * Builds the scene's picture load order once, at compile time, and hands it out as a span. The
 * star sprite comes first and may be keyed, then every background as a plain picture. Slot lookups
 * read the unsorted table directly.
 */
#include "render/scene_state.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr const char* PictureType = PictureResourceType;
constexpr int StarSpriteId = StarSpritePictureId;

// The twelve pictures in the order they are loaded: the star sprite, then
// the backgrounds by resource id.
constexpr std::array<ScenePicture, 1 + BackgroundCount> MakeLoadOrder()
{
    std::array<int, BackgroundCount> ids{};
    std::copy(std::begin(BackgroundPictureIds), std::end(BackgroundPictureIds), ids.begin());
    // Only the copy is sorted, so loading goes by resource id while slots keep the table's order.
    std::sort(ids.begin(), ids.end());
    std::array<ScenePicture, 1 + BackgroundCount> order{};
    order[0] = { StarSpriteId, PictureType, KeyablePicture };
    for (int i = 0; i < BackgroundCount; ++i) {
        order[i + 1] = { ids[i], PictureType, PlainPicture };
    }
    return order;
}
constexpr auto LoadOrder = MakeLoadOrder();

}  // namespace

std::span<const ScenePicture> ScenePictures()
{
    return LoadOrder;
}

int BackgroundResourceId(int slot)
{
    // A slot outside the table gives 0 instead of reading past it.
    if (slot < 0 || slot >= BackgroundCount) {
        return 0;
    }
    return BackgroundPictureIds[slot];
}
