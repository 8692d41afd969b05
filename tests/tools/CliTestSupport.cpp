/*
 * Runs the executable through the shell and judges what comes back. TrisectCli::run sends both
 * output streams to files in the test's directory, reads them into a RunResult and deletes them,
 * so that checkCase can report whatever else is there and unlisted as left behind. SetUp has to
 * create that directory first. Audio passes through libsndfile as interleaved floats, which
 * expectSameAudio compares after applying a gain. JsonCheck is a recursive-descent parser whose
 * methods move one shared index forward and give up at the first false.
 */
#include "tests/tools/CliTestSupport.h"

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace clitest {

std::string quote(const std::string& s)
{
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so the word is closed, an escaped
    // quote added and the word reopened: it's becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const fs::path& p)
{
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

Audio makeSignal(int sampleRate, int channels, int format, std::size_t frames)
{
    Audio a;
    a.sampleRate = sampleRate;
    a.channels = channels;
    a.format = format;
    a.samples.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // The cast avoids integer division, which would give 0 for the whole first second.
            const double t = static_cast<double>(i) / sampleRate;
            // The first channel carries 220 Hz and the second 330 Hz, so swapped channels show.
            // With the click the sum stays within 0.4 + 0.2 + 0.3 = 0.9, below full scale, so
            // integer formats do not clip it.
            double v =
                0.4 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) + 0.2 * std::sin(2 * M_PI * 3170.0 * t);
            if (i % 1000 == 0)
                v += 0.3;
            a.samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<float>(v);
        }
    return a;
}

void writeAudio(const fs::path& path, const Audio& a)
{
    SF_INFO info{};
    info.samplerate = a.sampleRate;
    info.channels = a.channels;
    info.format = a.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // Counted in frames, not samples: 1000 stereo frames are 2000 floats. A failed ASSERT leaves
    // only this function; the calling test goes on.
    ASSERT_EQ(sf_writef_float(f, a.samples.data(), static_cast<sf_count_t>(a.frames())),
              static_cast<sf_count_t>(a.frames()));
    sf_close(f);
}

Audio readAudio(const fs::path& path)
{
    Audio a;
    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // an Audio without samples is returned.
        ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
        return a;
    }
    a.sampleRate = info.samplerate;
    a.channels = info.channels;
    a.format = info.format;
    a.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, a.samples.data(), info.frames);
    sf_close(f);
    return a;
}

void TrisectCli::SetUp()
{
    std::string templ = (fs::temp_directory_path() / "trisect-cli-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and templ
    // then holds the real name.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
}

RunResult TrisectCli::run(const std::vector<std::string>& args, const std::string& env) const
{
    // Left unquoted, unlike the arguments, so that the shell can read it as variable assignments.
    std::string cmd = env;
    cmd += ' ';
    cmd += quote(TRISECT_EXE);
    for (const auto& a : args) {
        cmd += ' ';
        cmd += quote(a);
    }
    const fs::path out = dir_ / "stdout.txt";
    const fs::path err = dir_ / "stderr.txt";
    cmd += " >";
    cmd += quote(out);
    cmd += " 2>";
    cmd += quote(err);
    // With empty input a command that reads standard input gets end of file instead of waiting on
    // a terminal.
    cmd += " </dev/null";
    RunResult r;
    const int status = std::system(cmd.c_str());
    // A death by signal becomes 128 plus its number, the shell's own convention: signal 11 gives
    // 139, whether the shell reports it or is itself replaced by the command.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    // Removed at once, or checkCase would report them as left behind.
    fs::remove(out);
    fs::remove(err);
    return r;
}

std::vector<std::string> TrisectCli::strayFiles(const std::set<std::string>& expected) const
{
    std::vector<std::string> stray;
    for (const auto& e : fs::directory_iterator(dir_))
        if (!expected.count(e.path().filename().string()))
            stray.push_back(e.path().filename().string());
    return stray;
}

std::string describe(const RunResult& r)
{
    return "exit " + std::to_string(r.exitCode) + ", stderr: " + r.err + ", stdout: " + r.out;
}

void expectSameAudio(const Audio& want, const Audio& got, double gain, double tolerance,
                     const std::string& what)
{
    // These checks are fatal because equal channels and frames are what let the loop index both
    // sample vectors alike.
    ASSERT_EQ(got.channels, want.channels) << what;
    ASSERT_EQ(got.sampleRate, want.sampleRate) << what;
    ASSERT_EQ(got.frames(), want.frames()) << what << ": length must be kept";
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < want.samples.size(); ++i) {
        const double d = std::fabs(gain * want.samples[i] - got.samples[i]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    // The index counts interleaved samples, so it is divided by the channels: sample 2001 of a
    // stereo file lies in frame 1000.
    EXPECT_LE(worst, tolerance) << what << ": largest difference at frame "
                                << at / static_cast<std::size_t>(want.channels) << " (expected "
                                << gain * want.samples[at] << ", got " << got.samples[at] << ")";
}

std::string faulty(const std::string& fault) { return std::string(FAULTY_DIR) + "/faulty_" + fault + ".so"; }

// For messages only: the arguments are joined without quotes, so this is not the line the shell
// gets.
std::string commandLine(const std::vector<std::string>& args)
{
    std::string line = "trisect";
    for (const auto& a : args)
        line += " " + a;
    return line;
}

void checkCase(const CliCase& c, const RunResult& r, const fs::path& dir, const std::set<std::string>& inputs)
{
    const std::string what = commandLine(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << what << ": " << describe(r);
    // Empty text takes this branch as well, so a row without error text demands an empty standard
    // error.
    if (c.err.empty() || c.err.back() == '\n') {
        EXPECT_EQ(r.err, c.err) << what;
    } else {
        EXPECT_NE(r.err.find(c.err), std::string::npos)
            << what << ": expected '" << c.err << "' in " << r.err;
        // A successful run may print further lines, as with -v; a failing one must print exactly
        // one.
        if (c.exit != 0) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": one line: " << r.err;
        }
    }
    // An empty string is found in any text, so a row that gives no output text passes here.
    EXPECT_NE(r.out.find(c.out), std::string::npos) << what << ": expected '" << c.out << "' in " << r.out;
    if (c.silent) {
        EXPECT_EQ(r.out, "") << what;
    }
    std::set<std::string> expected = c.left;
    expected.insert(inputs.begin(), inputs.end());
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(expected.count(e.path().filename().string()))
            << what << ": left behind " << e.path().filename();
    for (const auto& f : c.left) {
        EXPECT_TRUE(fs::exists(dir / f)) << what << ": no " << f;
        // Gives the next row a directory without this row's output.
        fs::remove(dir / f);
    }
}

bool JsonCheck::document()
{
    blank();
    if (!value())
        return false;
    blank();
    // Anything after the first value fails: "{} x" stops at the x.
    return i_ == s_.size();
}

void JsonCheck::blank()
{
    while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]))
        ++i_;
}

bool JsonCheck::eat(char c)
{
    blank();
    if (i_ < s_.size() && s_[i_] == c) {
        ++i_;
        return true;
    }
    return false;
}

bool JsonCheck::word(const char* w)
{
    const std::size_t n = std::strlen(w);
    // The index moves only on a match, so value can try the next word from the same place.
    if (s_.compare(i_, n, w) != 0)
        return false;
    i_ += n;
    return true;
}

bool JsonCheck::string()
{
    if (!eat('"'))
        return false;
    while (i_ < s_.size() && s_[i_] != '"') {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fail the control
        // character test.
        const auto c = static_cast<unsigned char>(s_[i_++]);
        if (c < 0x20)
            return false;
        if (c == '\\') {
            if (i_ >= s_.size() || !std::strchr("\"\\/bfnrtu", s_[i_]))
                return false;
            if (s_[i_++] == 'u') {
                for (int k = 0; k < 4; ++k, ++i_)
                    if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_])))
                        return false;
            }
        }
    }
    // The loop also stops at the end of the text, where this fails: an unclosed string is refused.
    return eat('"');
}

bool JsonCheck::number()
{
    const char* start = s_.c_str() + i_;
    char* end = nullptr;
    std::strtod(start, &end);
    // strtod takes more than JSON does; the first character rules out +1, .5 and nan.
    if (end == start || std::strchr("+.", *start) || std::isalpha(static_cast<unsigned char>(*start)))
        return false;
    i_ += static_cast<std::size_t>(end - start);
    return true;
}

bool JsonCheck::value()
{
    blank();
    if (i_ >= s_.size())
        return false;
    const char c = s_[i_];
    if (c == '{') {
        ++i_;
        // An empty object has to be taken here, since the loop below demands a member. For the
        // same reason {"a":1,} fails: after a comma a string must follow.
        if (eat('}'))
            return true;
        do {
            if (!string() || !eat(':') || !value())
                return false;
        } while (eat(','));
        return eat('}');
    }
    if (c == '[') {
        ++i_;
        if (eat(']'))
            return true;
        do {
            if (!value())
                return false;
        } while (eat(','));
        return eat(']');
    }
    if (c == '"')
        return string();
    return word("true") || word("false") || word("null") || number();
}

} // namespace clitest
