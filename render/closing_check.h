#pragma once
// A frame that no one will see need not be finished. While the program is
// closing (a signal, a key, a pointer move that ends the saver), RenderFrame
// gives its frame up between galaxies and every few thousand stars, so a
// slow frame does not hold the close back. The shell sets the check; with
// none set every frame runs to its end. A frame that is finished makes the
// same GL calls either way.
using ClosingCheck = bool (*)();
void SetClosingCheck(ClosingCheck check);

// Whether the last frame was given up so (nothing of it was presented); the
// shells note it in their lifecycle trace.
bool FrameGivenUp();
