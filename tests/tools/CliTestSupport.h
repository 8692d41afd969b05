// What the tests of the trisect executable share: running it as a user runs
// it, the audio files made and read back here, and the checks of what it
// says and leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace clitest {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A word for the shell, in single quotes.
std::string quote(const std::string& s);
std::string slurp(const fs::path& p);

struct Audio {
    int sampleRate = 44100;
    int channels = 2;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples; // interleaved
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// A test signal with a distinct value at every frame (so that any shift of
// the output shows), clicks every 1000 frames, and different channels.
Audio makeSignal(int sampleRate, int channels, int format, std::size_t frames);
void writeAudio(const fs::path& path, const Audio& a);
Audio readAudio(const fs::path& path);

// Each test in a directory of its own, removed after it.
class TrisectCli : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name) const { return dir_ / name; }

    // Runs trisect with these arguments; `env` is put before the command.
    RunResult run(const std::vector<std::string>& args, const std::string& env = "") const;

    // Files in the test directory other than the given ones.
    std::vector<std::string> strayFiles(const std::set<std::string>& expected) const;

    fs::path dir_;
};

std::string describe(const RunResult& r);

// Largest difference, in the output's own quantization steps.
void expectSameAudio(const Audio& want, const Audio& got, double gain, double tolerance,
                     const std::string& what);

// The FaultyModule build with this fault.
std::string faulty(const std::string& fault);

// A row of the command-line tables: a command line, its exit status, what
// it says and the files it leaves in the test's directory.
struct CliCase {
    std::vector<std::string> args;
    int exit;
    // Standard error: the whole of it when this ends in a newline; else it
    // holds this (on one line when the command fails); nothing for "".
    std::string err;
    std::string out = {};            // in standard output ("": not looked at)
    std::set<std::string> left = {}; // besides the inputs
    bool silent = false;             // nothing on standard output either
};

std::string commandLine(const std::vector<std::string>& args);

// Checks one row's run; `inputs` are the files made before it. The files it
// leaves are removed after.
void checkCase(const CliCase& c, const RunResult& r, const fs::path& dir,
               const std::set<std::string>& inputs);

// A strict check of one JSON document (RFC 8259 grammar), so that a missing
// comma or an unescaped quote in the --json output fails a test.
class JsonCheck {
public:
    explicit JsonCheck(const std::string& text) : s_(text) {}
    bool document();

private:
    void blank();
    bool eat(char c);
    bool word(const char* w);
    bool string();
    bool number();
    bool value();

    const std::string& s_;
    std::size_t i_ = 0;
};

} // namespace clitest
