// The per-user settings file and the screen's scale from its texts: where the
// file lives, what survives a round trip, what a reader skips, and that a
// write never leaves a part or a temporary file behind.
#include "platform/UserSettings.h"
#include "platform/ScreenScale.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

using Environment = testsupport::ScopedEnvironment;

// Gives each test a directory of its own to write in.
struct TempDir : testsupport::TemporaryDirectory {
    TempDir() : TemporaryDirectory("trisect-settings") {}
};

#ifdef _WIN32
TEST(SettingsPath, AppDataWhenAbsolute)
{
    // The value of APPDATA is kept as it is, backslashes included, and the rest is added with
    // forward slashes. A network share counts as absolute; a relative or unset value gives no
    // path.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming/App/settings"},
        {"\\\\server\\share", "\\\\server\\share/App/settings"},
        {"relative", ""},
        {std::nullopt, ""},
    };
    for (const auto& [appData, expected] : cases) {
        Environment env("APPDATA", appData);
        EXPECT_EQ(platform::settingsPath("App"), expected) << appData.value_or("(unset)");
    }
}
#else
TEST(SettingsPath, XdgConfigHomeElseHomeDotConfigElseNone)
{
    // An optional without a value leaves the variable unset, which is a different case from one
    // set to an empty text.
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/App/settings"},
        {std::nullopt, "/home/u", "/home/u/.config/App/settings"},
        // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
        {"relative", "/home/u", "/home/u/.config/App/settings"},
        {"", "/home/u", "/home/u/.config/App/settings"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "not/absolute", ""},
    };
    for (const Case& c : cases) {
        Environment xdg("XDG_CONFIG_HOME", c.xdg);
        Environment home("HOME", c.home);
        EXPECT_EQ(platform::settingsPath("App"), c.expected) << c.xdg.value_or("(unset)");
    }
}
#endif

TEST(SettingsFile, RoundTripMakesTheDirectoriesAndLeavesNoTemporary)
{
    TempDir dir;
    const std::string path = (dir.path / "a" / "b" / "settings").string();
    // A file that does not exist reads as no settings, not as an error.
    EXPECT_TRUE(platform::readSettings(path).empty());
    const platform::Settings written = {{"scale", "150"}, {"other.name", "x y"}};
    ASSERT_TRUE(platform::writeSettings(path, written));
    EXPECT_EQ(platform::readSettings(path), written);
    // Replaced, not appended.
    ASSERT_TRUE(platform::writeSettings(path, {{"scale", "200"}}));
    EXPECT_EQ(platform::readSettings(path), (platform::Settings{{"scale", "200"}}));
    int files = 0;
    // A temporary file left by either write would show up here as a second entry or under another
    // name.
    for (const auto& entry : fs::directory_iterator(dir.path / "a" / "b")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "settings");
    }
    EXPECT_EQ(files, 1);
}

TEST(SettingsFile, NamesAndValuesThatCannotBeReadBackAreNotWritten)
{
    TempDir dir;
    const std::string path = (dir.path / "settings").string();
    // The write succeeds and drops the entries it cannot keep. The value with a line break would
    // otherwise come back as nl=a and a second setting b=c.
    ASSERT_TRUE(platform::writeSettings(path, {{"ok", "1"}, {"bad name", "2"}, {"nl", "a\nb=c"}, {"", "3"}}));
    EXPECT_EQ(platform::readSettings(path), (platform::Settings{{"ok", "1"}}));
}

TEST(SettingsFile, WritingWhereItCannotGoFailsQuietly)
{
    TempDir dir;
    std::ofstream(dir.path / "file") << "x";
    // A file where a directory must be, a relative path, no path.
    EXPECT_FALSE(platform::writeSettings((dir.path / "file" / "settings").string(), {{"a", "1"}}));
    // A relative path is refused rather than resolved against the current directory.
    EXPECT_FALSE(platform::writeSettings("relative/settings", {{"a", "1"}}));
    EXPECT_FALSE(platform::writeSettings("", {{"a", "1"}}));
    EXPECT_TRUE(platform::readSettings((dir.path / "file" / "settings").string()).empty());
}

TEST(SettingsFile, ReadingSkipsWhatIsNoSetting)
{
    TempDir dir;
    const fs::path path = dir.path / "settings";
    // Binary mode keeps the line ends as written here on Windows too. The reader has to drop the
    // carriage return after "yes" and split at the first equals sign, so later=a=b gives the value
    // a=b. The comment, the line without an equals sign, the empty name, the name with blanks and
    // the control character are skipped.
    std::ofstream(path, std::ios::binary) << "# comment=1\nnoequals\n=empty\nname with space=1\n"
                                             "good=yes\r\nlater=a=b\nctl=\x07\n";
    EXPECT_EQ(platform::readSettings(path.string()), (platform::Settings{{"good", "yes"}, {"later", "a=b"}}));
}

TEST(ScreenScale, XftDpiOfTheResourceText)
{
    // The factor is the dpi divided by 96: 144 gives 1.5 and 120 gives 1.25. A result of 0.0 means
    // that the text tells no scale, which also holds for 96000, where the division would give
    // 1000. Xft.dpiX is another resource and must not match by its beginning.
    const std::pair<const char*, double> cases[] = {
        {"Xft.dpi:\t96\n", 1.0},
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2.0},
        {"Xft.dpi: 144", 1.5},
        {"Xft.dpi:\t120.0\n", 1.25},
        {"Xft.dpiX:\t192\n", 0.0},
        {"Xft.dpi:\tlarge\n", 0.0},
        {"Xft.dpi:\t0\n", 0.0},
        {"Xft.dpi:\t-96\n", 0.0},
        {"Xft.dpi:\t96000\n", 0.0},
        {"*background:\tblack\n", 0.0},
        {"", 0.0},
        {nullptr, 0.0},
    };
    for (const auto& [text, factor] : cases)
        EXPECT_DOUBLE_EQ(platform::scaleFromResourceText(text), factor) << (text ? text : "(null)");
}

TEST(ScreenScale, GdkScaleFirstThenQtScaleFactor)
{
    struct Case {
        std::optional<std::string> gdk, qt;
        double factor;
    };
    // GDK_SCALE wins when it is a positive number, so 2 beats 1.5. Otherwise QT_SCALE_FACTOR is
    // tried: abc with 1.25 gives 1.25. If neither can be used, as with -2 and nan, the factor is
    // 0.0. Blanks around a number are allowed, other characters after it are not.
    const Case cases[] = {
        {"2", "1.5", 2.0},          {std::nullopt, "1.5", 1.5}, {"abc", "1.25", 1.25},
        {"0", std::nullopt, 0.0},   {"-2", "nan", 0.0},         {std::nullopt, std::nullopt, 0.0},
        {" 2 ", std::nullopt, 2.0}, {"2x", std::nullopt, 0.0},
    };
    for (const Case& c : cases) {
        // Both variables are set for each case, even when unset is meant, so the values of the
        // machine running the test do not leak in.
        Environment gdk("GDK_SCALE", c.gdk);
        Environment qt("QT_SCALE_FACTOR", c.qt);
        EXPECT_DOUBLE_EQ(platform::scaleFromEnvironment(), c.factor)
            << c.gdk.value_or("(unset)") << " / " << c.qt.value_or("(unset)");
    }
}

} // namespace
