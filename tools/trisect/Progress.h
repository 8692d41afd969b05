// The progress of a render on a terminal: one status line on standard
// error, redrawn in place, naming the file, how far it is and the time left.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace cli {

// The line itself; nothing is drawn when standard error is no terminal.
class StatusLine {
public:
    // Shown on a terminal, when wanted.
    explicit StatusLine(bool wanted = true);
    ~StatusLine() { clear(); }
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;
    bool shown() const { return shown_; }
    void draw(const std::string& text);
    // Blanks the line, for other output or the end.
    void clear();

private:
    bool shown_;
    std::size_t width_ = 0; // of the text on the line now
};

// How far a run of `total` units is and how long the rest should take,
// from the pace so far.
class Pace {
public:
    explicit Pace(std::size_t total,
                  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now())
        : total_(total), started_(started)
    {}
    std::size_t total() const { return total_; }
    // Percent of the total done, 0 to 100.
    int percent(std::size_t done) const;
    // "12 s left", "3:05 left", "1:02:03 left"; "" until the pace is known
    // (a second and a percent into the run).
    std::string timeLeft(std::size_t done) const;

private:
    std::size_t total_;
    std::chrono::steady_clock::time_point started_;
};

// "[#######.......]" for percent, width characters between the brackets.
std::string progressBar(int percent, int width);

} // namespace cli
