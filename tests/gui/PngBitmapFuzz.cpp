// Any bytes given as a PNG yield a bitmap or an empty one with a message,
// never a crash, an overflow or an unbounded allocation.
#include "gui/CBitmap.h"
#include "gui/COffscreenContext.h"
#include "platform/MessageBox.h"

#include <cstddef>
#include <cstdint>

namespace {
void quiet(const char*, const char*, void*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::setMessageBoxHook(quiet);
    auto* bitmap = new VSTGUI::CBitmap(data, size);
    if (bitmap->isLoaded()) {
        VSTGUI::COffscreenContext context(nullptr, 8, 8);
        bitmap->drawTransparent(&context, VSTGUI::CRect(0, 0, 8, 8));
    }
    bitmap->forget();
    return 0;
}
