#pragma once
// When the scene's picture textures are made and deleted. All at set-up, or
// as needed: at set-up only what the first frame draws (the star sprite, and
// the first background when the background is on); afterwards one background
// texture at a time, the current one: when a cycle ends, between its last
// frame and the next, its texture is deleted and the next one's uploaded from
// pixels prepared ahead. Either way every frame shows the same pictures in
// the same slots.

enum class PictureLoading {
    AllAtStart,  // the twelve at set-up, kept to the end
    AsNeeded     // one background at a time
};

// The choice for the next set-up; AllAtStart until told otherwise.
void SetPictureLoading(PictureLoading loading);
PictureLoading CurrentPictureLoading();

// InitScene's texture step (the loader's options already set): the star
// sprite, then the backgrounds the choice above asks for, in load order.
void LoadSceneTextures();

// Once per tick, between frames (nothing with the background off): when the
// cycle has changed, deletes the texture of the one that is over and uploads
// the current background; asks the preparing thread for the next picture.
// True when it uploaded one.
bool UpdateBackgroundTextures();
