#include "shell/driver/prepared_font.h"

// wglUseFontOutlinesA reads the outlines through the window's device context
// while it compiles the lists: nothing of it can be done ahead.
void ExpectPreparedOutlineFont(PreparedFontHandOff&) {}
void PrepareExpectedOutlineFont(PreparedFontHandOff&) {}
void DropPreparedOutlineFont(PreparedFontHandOff&) {}

void StartWithPreparedFont(Saver& saver, PreparedFontHandOff*, FrameSurface* surface, int width, int height)
{
    saver.InitScene(surface, width, height, true);
}
