/*
 * Redraws one status line in place on standard error and works out the percentage and remaining
 * time shown in it. Drawing and clearing share the width of the last text, which says how many
 * columns need blanking. The pace figures rest on a total and a start time alone.
 */
#include "tools/trisect/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {

StatusLine::StatusLine(bool wanted) : shown_(wanted && ::isatty(STDERR_FILENO) == 1) {}

void StatusLine::draw(const std::string& text)
{
    if (!shown_)
        return;
    // Spaces over what a longer text before left.
    const std::size_t pad = width_ > text.size() ? width_ - text.size() : 0;
    std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(pad), "");
    if (pad > 0)
        std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
    width_ = text.size();
}

void StatusLine::clear()
{
    // Width 0 means the line is already blank, so the destructor prints nothing after an explicit
    // clear.
    if (!shown_ || width_ == 0)
        return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(stderr);
    width_ = 0;
}

int Pace::percent(std::size_t done) const
{
    if (total_ == 0)
        return 0;
    return static_cast<int>(100.0 * static_cast<double>(std::min(done, total_)) /
                            static_cast<double>(total_));
}

std::string Pace::timeLeft(std::size_t done) const
{
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (total_ == 0 || done >= total_ || elapsed < 1.0 || percent(done) < 1)
        return {};
    // The rest at the average pace: 30 s for 200 of 800 units leaves 30 * 600 / 200 = 90 s, "1:30
    // left". The percent check above keeps done from being 0 here.
    const double left = elapsed * static_cast<double>(total_ - done) / static_cast<double>(done);
    const long s = std::lround(left);
    char text[48];
    if (s < 60)
        std::snprintf(text, sizeof text, "%ld s left", s);
    else if (s < 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld left", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld left", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string progressBar(int percent, int width)
{
    const auto filled = static_cast<std::size_t>(std::clamp(percent, 0, 100) * width / 100);
    std::string bar(static_cast<std::size_t>(width) + 2, '.');
    bar.front() = '[';
    bar.back() = ']';
    bar.replace(1, filled, filled, '#');
    return bar;
}

} // namespace cli
