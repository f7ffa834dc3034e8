#include <memory>
#include <new>
#include <utility>

#include "text3d/linux_outline_font.h"
#include "text3d/outline_font_lists.h"
#include "shell/driver/prepared_font.h"

void ExpectPreparedOutlineFont(PreparedFontHandOff& ahead)
{
    ahead.Expect();
}

void PrepareExpectedOutlineFont(PreparedFontHandOff& ahead)
{
    if (!ahead.Begin()) {
        return;  // given up before it was begun
    }
    std::unique_ptr<PreparedOutlineFont> font(new (std::nothrow) PreparedOutlineFont);
    if (font != nullptr) {
        // Short of memory here, nothing is handed over: the context's thread
        // reads the face itself, and meets the shortage where it can say so.
        try {
            PrepareOutlineFont(*font);
        } catch (const std::bad_alloc&) {
            font.reset();
        }
    }
    ahead.Deliver(std::move(font));
}

void DropPreparedOutlineFont(PreparedFontHandOff& ahead)
{
    ahead.Drop();
}

void StartWithPreparedFont(Saver& saver, PreparedFontHandOff* ahead, FrameSurface* surface, int width, int height)
{
    // The font is the preparing thread's first work: wait for it even when
    // it is not begun yet.
    std::unique_ptr<PreparedOutlineFont> font;
    if (ahead != nullptr) {
        font = ahead->Take(PreparedFontHandOff::IfNotBegun::Wait);
    }
    saver.InitScene(surface, width, height, true, font.get());
}
