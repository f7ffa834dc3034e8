#include <memory>
#include <new>
#include <utility>

#include "text3d/linux_outline_font.h"
#include "text3d/outline_font_lists.h"
#include "shell/driver/prepared_font.h"
#include "texture/hand_off.h"

namespace {

// The font built ahead on the second thread, handed over when the context is made.
HandOff<std::unique_ptr<PreparedOutlineFont>> AheadFont;

}  // namespace

void ExpectPreparedOutlineFont()
{
    AheadFont.Expect();
}

void PrepareExpectedOutlineFont()
{
    if (!AheadFont.Begin()) {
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
    AheadFont.Deliver(std::move(font));
}

void DropPreparedOutlineFont()
{
    AheadFont.Drop();
}

void StartWithPreparedFont(Saver& saver, FrameSurface* surface, int width, int height)
{
    // The font is the preparing thread's first work: wait for it even when
    // it is not begun yet.
    using AheadHandOff = decltype(AheadFont);
    const std::unique_ptr<PreparedOutlineFont> font = AheadFont.Take(AheadHandOff::IfNotBegun::Wait);
    saver.InitScene(surface, width, height, true, font.get());
}
