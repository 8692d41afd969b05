/*
 * Prepares an editor session and turns its results into files and console lines. Option parsing
 * tests the output names before a plug-in is loaded, and loading applies state and scale before
 * the instance is handed over. During the session IdleRounds paces the loop and its round count
 * decides when a screenshot may be taken, while saveScreenshot returns false to have the caller
 * try again in a later round. Failures to write the screenshot are thrown as CliError and carry
 * the name the user gave.
 */
#include "tools/trisect/EditorSupport.h"

#include "tools/trisect/State.h"

#include <png.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr int kIdleHz = 30;
// Integer division gives 33 ms, so the real pace is about 30.3 rounds a second.
constexpr auto kIdlePeriod = std::chrono::milliseconds(1000 / kIdleHz);
// Idle rounds before a screenshot, and the most to wait for the editor's window.
constexpr int kScreenshotMinRounds = 10;
// At 33 ms a round, the minimum of 10 is about a third of a second and this limit about three
// seconds.
constexpr int kScreenshotMaxRounds = 90;

// Writes path; errors name `shown`, the file the user asked for.
void writePng(const std::string& path, const std::string& shown, int width, int height,
              const std::vector<unsigned char>& rgb)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw CliError("cannot write the screenshot '" + shown + "': " + systemReason(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so one branch cleans up after a
    // failed allocation and after any later encoding error. The null tests must come first because
    // png_jmpbuf reads through png. Keep objects with destructors out of the encoding lines below,
    // since the jump would skip them.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path.c_str());
        throw CliError("cannot write the screenshot '" + shown + "': PNG encoding failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // rgb must hold width * height * 3 bytes, rows packed without padding: at width 400, row 2
    // starts at byte 2400. The casts keep the product out of int range limits.
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // A full disk may show only when buffered bytes are pushed out, so the flush is tested before
    // success is assumed.
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    // Copied at once because fclose may overwrite errno.
    const int why = errno;
    // fclose stands first in the condition so that the file is closed even when the flush failed.
    if (std::fclose(f) != 0 || !flushed) {
        std::remove(path.c_str());
        throw CliError("cannot write the screenshot '" + shown + "': " + systemReason(why ? why : EIO));
    }
}

// Refuses, before the session, a file that could not be written at its end:
// a directory, a folder that does not exist or that this user may not write.
void checkWritable(const std::string& path, const std::string& what)
{
    if (const std::string problem = writeProblem(path); !problem.empty())
        throw CliError("cannot write " + what + " '" + path + "': " + problem);
    // The folder itself must be writable even if the file exists, because savePng creates a second
    // name beside it. A bare name such as shot.png has an empty parent and is tested against the
    // current folder.
    const fs::path dir = fs::path(path).parent_path();
    if (::access(dir.empty() ? "." : dir.string().c_str(), W_OK) != 0)
        throw CliError("cannot write " + what + " '" + path + "': " + systemReason(errno));
}

} // namespace

EditorOptions parseEditorOptions(int argc, char** argv, int first)
{
    EditorOptions o;
    o.args = parseArgs(argc, argv, first,
                       {"module", "program", "screenshot", "seconds", "state", "set", "save-state", "scale"});
    o.module = moduleArgument(o.args, "editor");
    const std::string shot = o.args.get("screenshot");
    if (o.args.has("screenshot") && shot.empty())
        throw usageError("--screenshot needs a file name");
    if (o.args.has("screenshot")) {
        checkWritable(shot, "the screenshot");
        std::string ext = fs::path(shot).extension().string();
        // tolower is undefined for negative values, hence the unsigned char cast. The lowered copy
        // lets FILE.PNG pass, while the name used for writing keeps its case.
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".png")
            throw usageError("cannot write the screenshot '" + shot +
                             "': screenshots are PNG files (name it FILE.png)");
    }
    o.screenshot = shot;
    o.saveState = o.args.get("save-state");
    if (o.args.has("save-state")) {
        stateKindOf(o.saveState);
        // Now, not after the user's edits.
        checkWritable(o.saveState, "the state");
    }
    // An explicit 0 behaves like a missing option: timeUp ignores a closeAfter that is not
    // positive.
    o.closeAfter = o.args.has("seconds") ? parseDouble("seconds", o.args.get("seconds"), 0.0, 1e6) : 0.0;
    // Percent; the editor takes the offered size nearest to it.
    o.scale = o.args.has("scale") ? parseInt("scale", o.args.get("scale"), 100, 200) : 0;
    return o;
}

std::unique_ptr<host::Plugin> loadEditorPlugin(EditorOptions& options)
{
    host::HostConfig config;
    config.sampleRate = 44100.0f;
    config.blockSize = 512;
    auto plugin = loadPlugin(options.module, config);
    // Tested before any state option is applied, so a module without an editor fails early.
    if (!plugin->hasEditor())
        throw CliError("'" + plugin->effectName() + "' (" + options.module + ") has no editor");
    applyStateOptions(*plugin, options.args);
    // Percent becomes a factor, 150 giving 1.5, and 0 sends nothing. The answer is ignored, so a
    // plug-in that does not know the call keeps its own size.
    if (options.scale > 0)
        // The content-scale call of hosts that scale their plug-ins' editors.
        plugin->dispatch(vst::effVendorSpecific, vst::fourCC('P', 'r', 'e', 'S'),
                         vst::fourCC('A', 'e', 'C', 's'), nullptr, static_cast<float>(options.scale / 100.0));
    return plugin;
}

void savePng(const WindowImage& shot, const std::string& path)
{
    // Through a temporary name, so a failed write leaves no partial PNG under FILE.
    const std::string temp = path + ".part";
    // The temporary name lies in the same folder, so the rename below stays within one file
    // system.
    writePng(temp, path, shot.width, shot.height, shot.rgb);
    // std::filesystem's rename replaces an existing FILE on Windows too.
    std::error_code ec, ignored;
    // The error_code overload keeps a failed rename from throwing before the temporary file is
    // removed. The removal has its own code so that it cannot replace the reason reported.
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ignored);
        throw CliError("cannot write the screenshot '" + path + "': " + systemReason(ec));
    }
}

std::string editorTitle(const host::Plugin& p)
{
    return p.effectName().empty() ? std::string("trisect editor") : p.effectName();
}

void editorSizeBeforeOpen(host::Plugin& p, int& width, int& height)
{
    if (!p.editGetRect(width, height)) {
        width = 400;
        height = 300;
    }
}

bool editorSizeAfterOpen(host::Plugin& p, int& width, int& height)
{
    // Asked into locals, so a failed answer leaves the caller's size as it was. A window opened at
    // 400 x 300 whose plug-in now says 640 x 480 yields true and the new size.
    int w = 0, h = 0;
    if (!p.editGetRect(w, h) || (w == width && h == height))
        return false;
    width = w;
    height = h;
    return true;
}

// Keeps a reference to options, which must outlive this object. next_ starts from started_, which
// works because started_ is declared before it.
IdleRounds::IdleRounds(const EditorOptions& options)
    : options_(options), started_(std::chrono::steady_clock::now()), next_(started_)
{}

bool IdleRounds::timeUp() const
{
    return options_.closeAfter > 0 &&
           std::chrono::steady_clock::now() - started_ >= std::chrono::duration<double>(options_.closeAfter);
}

void IdleRounds::next()
{
    // The deadline advances from the previous deadline, not from now, so sleep errors do not add
    // up. After a round that took 100 ms, the overdue deadlines return at once until the schedule
    // is caught up.
    next_ += kIdlePeriod;
    std::this_thread::sleep_until(next_);
    ++round_;
}

// editorShown is called only once a screenshot is wanted and 10 rounds have passed. From round 90
// its answer no longer matters. Nothing records that a shot was taken, so the caller has to stop
// asking after saveScreenshot returns true.
bool IdleRounds::screenshotDue(const std::function<bool()>& editorShown) const
{
    return !options_.screenshot.empty() && round_ >= kScreenshotMinRounds &&
           (editorShown() || round_ >= kScreenshotMaxRounds);
}

bool IdleRounds::saveScreenshot(const WindowImage& image, const std::string& title, int width,
                                int height) const
{
    // A blank image is refused up to round 89; from round 90 it is written as it is, so the wait
    // ends.
    if (!image.looksDrawn() && round_ < kScreenshotMaxRounds)
        return false;
    const std::string& shot = options_.screenshot;
    savePng(image, shot);
    if (verbosity() != Verbosity::Quiet)
        std::printf("screenshot of %s's editor (%d x %d) written to %s\n", title.c_str(), width, height,
                    shot.c_str());
    return true;
}

void handleHostEvents(host::Plugin& p, const std::function<void(int width, int height)>& resize)
{
    for (const auto& e : p.takeEvents()) {
        // For a size request, index carries the width. Requests with a zero or negative side never
        // reach resize.
        if (e.kind == host::HostEvent::Kind::SizeWindow && e.index > 0 && e.height > 0)
            resize(e.index, e.height);
        reportEvent(p, e);
    }
}

void reportEvent(const host::Plugin& p, const host::HostEvent& e)
{
    if (verbosity() == Verbosity::Quiet)
        return;
    switch (e.kind) {
    case host::HostEvent::Kind::Automate:
        std::printf("automate %d \"%s\" %.6f %s %s\n", e.index, p.parameterName(e.index).c_str(),
                    static_cast<double>(e.value), p.parameterDisplay(e.index).c_str(),
                    p.parameterLabel(e.index).c_str());
        break;
    case host::HostEvent::Kind::BeginEdit:
        std::printf("begin-edit %d\n", e.index);
        break;
    case host::HostEvent::Kind::EndEdit:
        std::printf("end-edit %d\n", e.index);
        break;
    default:
        return;
    }
    // Standard output is usually block-buffered when piped, so without this a script would see the
    // gestures late.
    std::fflush(stdout);
}

void saveEditorState(host::Plugin& p, const EditorOptions& options)
{
    if (options.saveState.empty())
        return;
    saveStateFile(p, options.saveState);
    if (verbosity() != Verbosity::Quiet)
        std::printf("state saved to %s\n", options.saveState.c_str());
}

} // namespace cli
