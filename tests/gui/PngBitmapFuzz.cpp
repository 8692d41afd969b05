// Any bytes given as a PNG yield a bitmap or an empty one with one message,
// never a crash, an overflow or an unbounded allocation. Construction reads
// the header only; the first draw decodes the pixels.
#include "gui/CBitmap.h"
#include "gui/COffscreenContext.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>

namespace {
int messages = 0;
void count(const char*, const char*, void*) { ++messages; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::setMessageBoxHook(count);
    messages = 0;
    auto* bitmap = new VSTGUI::CBitmap(data, size);
    const VSTGUI::CCoord width = bitmap->getWidth(), height = bitmap->getHeight();
    if (width < 0 || height < 0 || width > 16384 || height > 16384 || (width == 0) != (height == 0) ||
        (width == 0) != (messages == 1))
        __builtin_trap(); // a header size out of bounds, or a message without an empty bitmap
    bitmap->setNoAlpha(size % 2 != 0);
    {
        VSTGUI::COffscreenContext context(nullptr, 8, 8);
        bitmap->drawTransparent(&context, VSTGUI::CRect(0, 0, 8, 8)); // decodes
        bitmap->draw(&context, VSTGUI::CRect(0, 0, 8, 8), VSTGUI::CPoint(1, 1));
    }
    const bool loaded = bitmap->isLoaded();
    if (messages > 1 || loaded != (messages == 0) ||
        (loaded ? bitmap->getWidth() != width || bitmap->getHeight() != height
                : bitmap->getWidth() != 0 || bitmap->getHeight() != 0))
        __builtin_trap(); // one message at most; decoded at the header's size or empty
    bitmap->forget();
    return 0;
}
