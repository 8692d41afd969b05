/*
 * Checks the platform layer through its public functions: embedded resources, the module's own
 * path, process state, message boxes and system colours. Most tests call a function and compare
 * the answer, while the process test starts and ends a second process and the message box test
 * puts in a hook and takes it out again. The fixed colours and the standard error output are
 * tested away from Windows, where the system answers instead.
 */
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "platform/Process.h"
#include "platform/Resources.h"
#include "platform/SystemColors.h"
#include "tests/support/OtherProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes the length from the record, so the zero behind the bytes is not part of the text and a
// zero among them would not cut it short.
std::string text(const platform::ResourceData& r)
{
    return std::string(reinterpret_cast<const char*>(r.data), r.size);
}

TEST(Resources, FoundByTypeAndId)
{
    const auto ui = platform::loadResource("BINARY", 2001);
    // Stops here on failure, because the lines below read through the data pointer.
    ASSERT_TRUE(ui) << ui.error;
    EXPECT_EQ(text(ui), "hello resource\n");
    // Text resources can be read as C strings: a zero follows the bytes.
    EXPECT_EQ(ui.data[ui.size], 0);

    const auto built = platform::loadResource("PNG", 1001);
    ASSERT_TRUE(built) << built.error;
    EXPECT_EQ(text(built), "0123456789");

    // Same file under another id is a separate entry with the same bytes.
    const auto again = platform::loadResource("PNG", 1002);
    ASSERT_TRUE(again);
    // These are the bytes of BINARY 2001 too, so type and id together name an entry, and two types
    // can lead to equal content.
    EXPECT_EQ(text(again), text(ui));
}

TEST(Resources, MissingOnesAreReportedNotFound)
{
    struct Case {
        const char* type;
        int id;
    };
    // Both ids exist, but under the other type; the rest try a type in lower case, an empty one, a
    // negative id and a null type.
    for (const Case& c : {Case{"PNG", 2001}, Case{"BINARY", 1001}, Case{"png", 1001}, Case{"", 1001},
                          Case{"PNG", -1}, Case{nullptr, 2001}}) {
        const auto r = platform::loadResource(c.type, c.id);
        EXPECT_FALSE(r) << (c.type ? c.type : "(null)") << " " << c.id;
        EXPECT_EQ(r.data, nullptr);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.error.rfind(platform::kResourceNotFound, 0), 0u)
            << "expected an error starting with \"Resource Not Found\", got \"" << r.error << "\"";
        EXPECT_EQ(platform::findResource(c.type, c.id), nullptr);
    }
}

TEST(Module, HandleAndPathNameThisExecutable)
{
    EXPECT_NE(platform::moduleHandle(), nullptr);
    const std::string path = platform::modulePath();
    EXPECT_NE(path.find("platform_tests"), std::string::npos) << path;
    const std::string dir = platform::moduleDirectory();
    ASSERT_FALSE(dir.empty()) << path;
    EXPECT_EQ(path.rfind(dir, 0), 0u) << path;
    // Guards the index below. For /b/platform_tests the directory is /b, path[2] is the separator,
    // and no other separator may follow from position 3 on.
    ASSERT_GT(path.size(), dir.size()) << path;
    const char separator = path[dir.size()];
    EXPECT_TRUE(separator == '/' || separator == '\\') << path;
    EXPECT_EQ(path.find_first_of("/\\", dir.size() + 1), std::string::npos) << path;
}

TEST(Process, RunningUntilItEnds)
{
    EXPECT_TRUE(platform::processRunning(platform::processId()));
    // To the POSIX kill call 0 and -1 mean groups of processes, so a plain probe with them could
    // succeed; here they must count as not running.
    EXPECT_FALSE(platform::processRunning(0));
    EXPECT_FALSE(platform::processRunning(-1));

    testsupport::OtherProcess other;
    ASSERT_GT(other.pid(), 0);
    EXPECT_NE(other.pid(), platform::processId());
    EXPECT_TRUE(platform::processRunning(other.pid())) << "running";
    // On POSIX an ended process keeps its id until its parent collects the status, and it must
    // already count as ended.
    other.end(false);
    EXPECT_FALSE(platform::processRunning(other.pid())) << "ended, its exit status not yet collected";
    other.end(true);
    EXPECT_FALSE(platform::processRunning(other.pid())) << "ended and reaped";
}

struct Captured {
    std::vector<std::string> lines;
};

// The user pointer given with the hook comes back here and leads to the test's own list.
void capture(const char* caption, const char* text, void* user)
{
    static_cast<Captured*>(user)->lines.push_back(std::string(caption) + ": " + text);
}

TEST(MessageBox, HookReceivesCaptionAndText)
{
    Captured got;
    const auto previous = platform::setMessageBoxHook(capture, &got);
    platform::messageBox("PluginLib", "Please use version: 2003. 4. 30. 0");
    // The capture function builds strings from both arguments, so null must reach the hook as
    // empty text.
    platform::messageBox(nullptr, nullptr);
    // Setting a hook returns the one in force. The old one goes back before the ASSERT below,
    // which could leave the test while the hook still pointed at got.
    EXPECT_EQ(platform::setMessageBoxHook(previous), &capture);
    ASSERT_EQ(got.lines.size(), 2u);
    EXPECT_EQ(got.lines[0], "PluginLib: Please use version: 2003. 4. 30. 0");
    EXPECT_EQ(got.lines[1], ": ");
}

TEST(MessageBox, WithoutHookPrintsOneLineToStandardError)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows shows a real message box (MessageBoxW) without the hook";
#endif
    testing::internal::CaptureStderr();
    platform::messageBox("Trisect", "Error 21");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Trisect: Error 21\n");
}

// Without a desktop to ask, the colours are fixed, Windows-like ones.
TEST(SystemColors, FixedValuesWhereTheSystemHasNone)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows answers with the desktop's colours (GetSysColor)";
#endif
    using platform::SystemColor;
    struct Case {
        SystemColor which;
        int red, green, blue;
    };
    const Case cases[] = {
        {SystemColor::ButtonFace, 240, 240, 240},    {SystemColor::ButtonShadow, 160, 160, 160},
        {SystemColor::ButtonHilight, 255, 255, 255}, {SystemColor::ButtonText, 0, 0, 0},
        {SystemColor::Window, 255, 255, 255},        {SystemColor::WindowText, 0, 0, 0},
        {SystemColor::Highlight, 0, 120, 215},       {SystemColor::HighlightText, 255, 255, 255},
        {SystemColor::GrayText, 109, 109, 109},
    };
    for (const Case& c : cases) {
        const platform::Rgba got = platform::systemColor(c.which);
        // The number printed on failure is the enumerator, which tells the colours in the table
        // apart.
        EXPECT_EQ(got.red, c.red) << static_cast<int>(c.which);
        EXPECT_EQ(got.green, c.green) << static_cast<int>(c.which);
        EXPECT_EQ(got.blue, c.blue) << static_cast<int>(c.which);
        EXPECT_EQ(got.alpha, 255) << static_cast<int>(c.which);
    }
}

// Runs on Windows as well, where the exact shade is the desktop's, so it asks just for equal
// channels above 200.
TEST(SystemColors, ButtonFaceIsOpaqueLightGrey)
{
    const auto c = platform::systemColor(platform::SystemColor::ButtonFace);
    EXPECT_EQ(c.alpha, 255);
    EXPECT_EQ(c.red, c.green);
    EXPECT_EQ(c.green, c.blue);
    EXPECT_GT(c.red, 200);
}

} // namespace
