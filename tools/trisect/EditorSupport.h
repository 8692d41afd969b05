// What the editor command shares between its window systems: the options,
// the screenshot file, the demo signal played through the plug-in and the
// report of what the host saw of the user's gestures.
#pragma once

#include "host/Plugin.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/DemoSignal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cli {

struct EditorOptions {
    Args args;
    std::string module;
    std::string screenshot; // "" for none
    std::string saveState;  // "" for none
    double closeAfter = 0;  // seconds, 0: until the window is closed
    int scale = 0;          // percent, 0: the plug-in's own choice
};

// The editor command's options, the screenshot's and the saved state's
// names checked before the session so that a bad name does not cost one.
EditorOptions parseEditorOptions(int argc, char** argv, int first);

// The module loaded for the session (44.1 kHz, 512 frames), its state options
// applied and the scale asked for; an error when it has no editor.
std::unique_ptr<host::Plugin> loadEditorPlugin(EditorOptions& options);

struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // True once the window shows more than a few colours: an editor that has
    // not drawn yet (a slow OpenGL one on a busy machine) is blank.
    bool looksDrawn() const
    {
        constexpr std::size_t kFewColours = 8;
        std::vector<std::uint32_t> seen;
        for (std::size_t k = 0; k + 2 < rgb.size() && seen.size() <= kFewColours; k += 3) {
            const std::uint32_t c =
                (std::uint32_t{rgb[k]} << 16) | (std::uint32_t{rgb[k + 1]} << 8) | rgb[k + 2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end())
                seen.push_back(c);
        }
        return seen.size() > kFewColours;
    }
};

// Saves the shot as a PNG through a temporary name, so that a failed write
// leaves no partial file under path.
void savePng(const WindowImage& shot, const std::string& path);

// Plays the demo signal through the plug-in at about real-time pace.
class AudioFeed {
public:
    explicit AudioFeed(host::Plugin& p) : plugin_(p), signal_(makeDemoSignal())
    {
        thread_ = std::thread([this] { run(); });
    }
    ~AudioFeed()
    {
        stop_ = true;
        thread_.join();
    }

private:
    void run()
    {
        const int block = plugin_.blockSize();
        const auto nOut = static_cast<std::size_t>(std::max(0, plugin_.numOutputs()));
        std::vector<std::vector<float>> out(nOut, std::vector<float>(static_cast<std::size_t>(block)));
        std::vector<float*> outPtr;
        for (auto& o : out)
            outPtr.push_back(o.data());
        std::vector<const float*> in(static_cast<std::size_t>(std::max(0, plugin_.numInputs())));
        const std::size_t frames = signal_.frames() - signal_.frames() % static_cast<std::size_t>(block);
        const auto period = std::chrono::duration<double>(static_cast<double>(block) / signal_.sampleRate);
        auto next = std::chrono::steady_clock::now();
        for (std::size_t pos = 0; !stop_; pos = (pos + static_cast<std::size_t>(block)) % frames) {
            for (std::size_t c = 0; c < in.size(); ++c)
                in[c] = (c % 2 ? signal_.right.data() : signal_.left.data()) + pos;
            plugin_.processBlocks(in.data(), outPtr.data(), static_cast<std::size_t>(block), block);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    }

    host::Plugin& plugin_;
    StereoSignal signal_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The window's title: the plug-in's name, else "trisect editor".
std::string editorTitle(const host::Plugin& p);

// The size to open the window with: the plug-in's answer, else 400 x 300.
void editorSizeBeforeOpen(host::Plugin& p, int& width, int& height);

// Asks the size again after the open (some plug-ins know it only then);
// true when it changed, with width and height updated.
bool editorSizeAfterOpen(host::Plugin& p, int& width, int& height);

// The session's idle rounds at about 30 Hz, until --close-after's time, and
// when in them the screenshot is taken.
class IdleRounds {
public:
    explicit IdleRounds(const EditorOptions& options);

    bool timeUp() const;

    // Waits for the next round.
    void next();

    // True when a screenshot was asked for and this round may take it: after
    // a few rounds, once the editor shows its window (or waited long enough).
    bool screenshotDue(const std::function<bool()>& editorShown) const;

    // Saves image as the screenshot unless the editor has not drawn yet and
    // may still; true once written.
    bool saveScreenshot(const WindowImage& image, const std::string& title, int width, int height) const;

private:
    const EditorOptions& options_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point next_;
    int round_ = 0;
};

// Hands the plug-in's size requests to resize and reports its gestures.
void handleHostEvents(host::Plugin& p, const std::function<void(int width, int height)>& resize);

// What the host saw of the user's gestures, one line each on standard
// output, so that a user (or a script driving the window) can follow them.
void reportEvent(const host::Plugin& p, const host::HostEvent& e);

// Saves the instance's state when --save-state asked for it.
void saveEditorState(host::Plugin& p, const EditorOptions& options);

} // namespace cli
