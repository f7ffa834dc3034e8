#pragma once
// When the scene's picture textures are made and deleted. All at set-up, or
// as needed: at set-up only what the first frame draws (the star sprite, and
// the first background when the background is on); afterwards, between
// frames, the current background's texture and the next one's, each
// uploaded before the frame that shows it and deleted once its cycle is
// over. Either way every frame shows the same pictures in the same slots.

enum class PictureLoading {
    AllAtStart,  // the twelve at set-up, kept to the end
    AsNeeded     // two backgrounds at a time
};

// The choice for the next set-up; AllAtStart until told otherwise.
void SetPictureLoading(PictureLoading loading);
PictureLoading CurrentPictureLoading();

// InitScene's texture step (the loader's options already set): the star
// sprite, then the backgrounds the choice above asks for, in load order.
void LoadSceneTextures();

// Once per tick, between frames: deletes the texture of a cycle that is over,
// then uploads at most one background: the current one when it is missing,
// else the next one once its pixels are ready, or at once when the next
// frame ends the cycle (or nothing prepares it ahead). Asks the preparing
// thread for the next picture. True when it uploaded one.
bool UpdateBackgroundTextures();
