// Audio files of the command-line host: reading (files, standard input, the
// demo signal) and writing (the container chosen by OUT's extension, RF64
// past 4 GiB, standard output, OUT replaced in one step).
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <memory>
#include <string>

namespace cli {

// Audio to render, read block by block.
class Source {
public:
    virtual ~Source() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual int format() const = 0;
    // The length the file claims; 0 for a stream that does not say.
    virtual std::size_t frames() const = 0;
    // Reads up to n interleaved frames; returns the number read (fewer only
    // at the end).
    virtual std::size_t read(float* interleaved, std::size_t n) = 0;
    // After reading `framesRead` frames to the end: a warning when the file
    // held less audio than its header claims, else empty.
    virtual std::string shortfall(std::size_t framesRead) const = 0;
};

// PATH, or standard input for "-". Throws CliError for anything unreadable.
std::unique_ptr<Source> openSource(const std::string& path);
// The built-in demo signal (44.1 kHz stereo, 24-bit).
std::unique_ptr<Source> demoSource();

// The file format (container and sample format) OUT is written in: the
// container from OUT's extension (WAV for "-"; .opus is Ogg Opus, .mp3 MPEG
// layer III; WAV becomes RF64 when `frames` would outgrow its 4 GiB); the
// sample format `subtype` when given (0: the extension's own, else the
// input's, PCM when the input's is lossy or the container does not take
// it). Refuses, before anything is rendered and naming the file types it
// writes, a name without an extension and one libsndfile cannot write, a
// sample format the container cannot take, a rate its encoder refuses and
// a length past the container's size limit.
int outputFormat(const std::string& outPath, int inputFormat, int subtype, int channels, int sampleRate,
                 std::size_t frames);

// "24-bit PCM", "32-bit float", ... for the sample format of `format`.
std::string formatText(int format);
// pcm16, pcm24, pcm32 or float as the --format option names them.
int parseFormat(const std::string& text);
// The clipping hint for a PCM output: how OUT's kind of file keeps samples
// beyond full scale.
std::string floatHint(int format);

// Where the render goes. A file is written under a short hidden name
// beside the file OUT names (a symbolic link OUT stays, the file it names
// is written) and put in that file's place by commit(), which keeps the
// replaced file's permission bits; without `replace` an existing OUT is
// refused there. Destroyed uncommitted, the part file is removed and OUT is
// left as it was. Files note trisect as their software (OutputFile.h). "-"
// writes a WAV stream to standard output as it goes (its header claims
// `frames`, 0 for unknown). A WAV file of unknown length starts as RF64 and
// is turned into plain WAV at close when it fits.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(const float* interleaved, std::size_t frames) = 0;
    virtual void commit() = 0;
    // The temporary file that becomes OUT at commit; empty for a stream.
    virtual std::string partFile() const { return {}; }
};

std::unique_ptr<Sink> openSink(const std::string& path, const SF_INFO& info, std::size_t frames,
                               bool replace = true);

} // namespace cli
