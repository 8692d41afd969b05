// trisect editor: the plug-in's editor in an X11 window of its own.
#include "tests/tools/CliTestSupport.h"
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <png.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace clitest;

// Runs the editor command as a separate process and judges it from outside, by exit status, output
// text, a written PNG and how it answers an X event. Tests that need a window skip when DISPLAY is
// unset, and those on ZAM_MODULE skip when that path does not exist. Most use run(), which hands
// back a finished result; the close test reads from popen instead, because it has to act while the
// editor is still open.
TEST_F(TrisectCli, EditorNeedsADisplay)
{
    if (!fs::exists(ZAM_MODULE))
        GTEST_SKIP() << ZAM_MODULE << " is not installed";
    const RunResult r = run({"editor", ZAM_MODULE}, "env -u DISPLAY");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("trisect: cannot open an X display"), std::string::npos) << r.err;
}

// Distinct colours in an RGB PNG (0 when it cannot be read).
std::size_t distinctColours(const fs::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return 0;
    // Set between begin and finish: libpng then converts any PNG to three bytes per pixel, and
    // PNG_IMAGE_SIZE below computes the buffer size from this format.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr))
        return 0;
    std::set<unsigned> colours;
    // Packs each pixel into one number, so bytes 12 34 56 (hex) become 0x123456. The bound i + 2
    // also holds for an empty buffer, where size() - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < px.size(); i += 3)
        colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    return colours.size();
}

TEST_F(TrisectCli, EditorScreenshotOfAThirdPartyEditor)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    if (!fs::exists(ZAM_MODULE))
        GTEST_SKIP() << ZAM_MODULE << " is not installed";
    // The third-party editor's OpenGL stack leaks at exit; leak checking stays
    // on for everything else (address and undefined-behaviour checks stay on here).
    const RunResult r = run({"editor", ZAM_MODULE, "--screenshot", file("zam.png")},
                            "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\"");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    // A window that was never painted has one colour or few; a PNG that cannot be read counts as 0
    // and fails here too.
    EXPECT_GT(distinctColours(file("zam.png")), 16u) << "the screenshot should show the drawn editor";
}

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window.
bool requestClose(unsigned long window)
{
    // Window ids are valid across the whole X server, so this process can address the editor's
    // window over a connection of its own.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the editor.
    const bool sent = XSendEvent(d, window, False, NoEventMask, &ev) != 0;
    XSync(d, False);
    XCloseDisplay(d);
    return sent;
}

TEST_F(TrisectCli, EditorClosesWhenTheWindowManagerAsks)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    if (!fs::exists(ZAM_MODULE))
        GTEST_SKIP() << ZAM_MODULE << " is not installed";
    // --seconds only guards against a hang; the close request must end it long before.
    std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" ";
    cmd += quote(TRISECT_EXE);
    cmd += " editor ";
    cmd += quote(ZAM_MODULE);
    cmd += " --seconds 60";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // Blocks until the editor prints its first line, so the window id is known before the request
    // is sent.
    const bool gotLine = std::fgets(line, sizeof line, pipe) != nullptr;
    unsigned long window = 0;
    const bool parsed = gotLine && std::sscanf(line, "editor window %lx", &window) == 1;
    const bool sent = parsed && requestClose(window);
    // Reads to the end of the output: this waits for the editor to finish and keeps it from
    // blocking on a full pipe. The assertions come after pclose, so a failure cannot leave the
    // pipe open.
    while (std::fgets(line, sizeof line, pipe)) {
    }
    const int status = pclose(pipe);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(parsed) << "first line should name the window, got: " << line;
    ASSERT_TRUE(sent);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_LT(seconds, 30.0) << "the editor should close on the request, not at --seconds";
}

#if defined(TRISECT_MODULE) && TRISECT_MODULE_HAS_EDITOR
TEST_F(TrisectCli, EditorSavesTheStateOnExit)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    const RunResult r = run({"editor", TRISECT_MODULE, "--set", "LowRatio=4", "--program", "Vocal",
                             "--seconds", "0.5", "--save-state", file("session.fxb")},
                            "LSAN_OPTIONS=suppressions=" + quote(LSAN_SUPPRESSIONS));
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_NE(r.out.find("state saved to"), std::string::npos) << r.out;
    // A second process reads the file, so the check covers what reached the disk. LowRatio must
    // still be 4 although --program follows it on the command line.
    const RunResult info = run({"info", TRISECT_MODULE, "--state", file("session.fxb")});
    ASSERT_EQ(info.exitCode, 0) << describe(info);
    EXPECT_NE(info.out.find(" 4* Vocal"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("LowRatio                 4.00"), std::string::npos) << info.out;
}
#endif

} // namespace
