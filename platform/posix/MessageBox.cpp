/*
 * Writes the message to stderr as "caption: text" and flushes it.
 */
#include "platform/MessageBoxSystem.h"

#include <cstdio>

namespace platform {

void showSystemMessageBox(const char* caption, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}

} // namespace platform
