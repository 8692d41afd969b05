/*
 * Reads audio from a file, standard input or a generated demo signal and writes it to a file or
 * standard output, with libsndfile converting the samples. A Source hands out blocks of
 * interleaved floats until it returns 0 frames. outputFormat settles container and sample format
 * from the output name, the input's format and any requested format, and openSink takes such a
 * code in its SF_INFO. A Sink takes blocks through write and is finished by commit; a file sink
 * destroyed before that removes its part file. A frame count of 0 means "length unknown" on both
 * sides.
 */
#include "tools/trisect/AudioFile.h"

#include "platform/Process.h"

#include "tools/trisect/Cli.h"
#include "tools/trisect/DemoSignal.h"
#include "tools/trisect/OutputFile.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace cli {

namespace {

namespace fs = std::filesystem;

// Ties a libsndfile sample format to its spelling for --format and to its wording in messages.
struct FormatName {
    int subtype;
    const char* option;
    const char* text;
};
// parseFormat, formatText and outputFormat all search this table. A new row is accepted at once,
// but the messages that spell out "pcm16, pcm24, pcm32 or float" have to be changed by hand.
const FormatName kFormats[] = {
    {SF_FORMAT_PCM_16, "pcm16", "16-bit PCM"},
    {SF_FORMAT_PCM_24, "pcm24", "24-bit PCM"},
    {SF_FORMAT_PCM_32, "pcm32", "32-bit PCM"},
    {SF_FORMAT_FLOAT, "float", "32-bit float"},
};

// Works on its own copy, so callers can still quote the text as it was typed. The inner cast is
// needed because tolower is undefined for negative values, which a plain char above 127 may have.
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Sample formats that hold what was read without loss of their own.
bool plainSamples(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return true;
    default:
        return false;
    }
}

// The 0 for compressed formats has two uses: StdoutSink refuses such a format, and outputFormat
// gets a data size of 0, which passes its 4 GiB tests.
int bytesPerSample(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0; // compressed: smaller than PCM
    }
}

// libsndfile's error in trisect's words: "System error : Permission
// denied." is "permission denied", "Format not recognised." says what the
// file is not; other texts lose their "Error : " and final period.
std::string soundFileReason(int code, std::string text)
{
    switch (code) {
    case SF_ERR_UNRECOGNISED_FORMAT:
        return "not an audio file in a format trisect reads";
    case SF_ERR_MALFORMED_FILE:
        return "the file is damaged (its type is known, its contents do not fit it)";
    case SF_ERR_UNSUPPORTED_ENCODING:
        return "its samples are in an encoding trisect cannot read";
    default:
        break;
    }
    // The system's texts in the words of systemReason; libsndfile's own
    // keep their capitals, which name formats ("Opus only supports ...").
    const std::string system = "System error : ";
    // rfind with position 0 can match at the start alone, so this is a "begins with" test.
    if (text.rfind(system, 0) == 0) {
        text = reasonText(text.substr(system.size()));
        return text == "no such file or directory" ? std::string("no such file") : text;
    }
    for (const char* prefix : {"Internal error : ", "Error : "})
        if (text.rfind(prefix, 0) == 0) {
            text.erase(0, std::strlen(prefix));
            break;
        }
    // Runs after the prefix is gone, so a text of "Error : ." ends up empty and gets the fallback
    // wording.
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text.empty() ? std::string("libsndfile gave no reason") : text;
}

// With a null file libsndfile reports the error of the last failed open. Callers pass nullptr
// right after such a failure, before another open can replace the error.
std::string soundFileReason(SNDFILE* file) { return soundFileReason(sf_error(file), sf_strerror(file)); }

// Checks the combination of container, sample format, channels and rate without opening anything.
// Refusals that come up at opening are left to refusalOf.
bool writable(int format, int channels, int sampleRate)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_format_check(&info) != 0;
}

// Cuts libsndfile's name at the first " (", so "WAV (Microsoft)" becomes "WAV". A failed lookup
// still gives words that fit into a sentence.
std::string majorName(int major)
{
    SF_FORMAT_INFO info{};
    info.format = major;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name) {
        std::string name = info.name;
        if (auto paren = name.find(" ("); paren != std::string::npos)
            name.resize(paren);
        return name;
    }
    return "this file type";
}

// Extensions besides libsndfile's own list, with the sample format they
// stand for where the container takes several (Ogg: Vorbis or Opus).
struct Alias {
    // Lower case and without the dot, because outputFormat lowers the extension and drops its dot
    // before the lookup.
    const char* ext;
    int major;
    int subtype; // 0: chosen as for any container
    const char* name;
};
// Searched before libsndfile's list, so an entry here wins: "ogg" brings Vorbis with it, where the
// library's list would give a container and no sample format.
const Alias kAliases[] = {
    {"wav", SF_FORMAT_WAV, 0, "WAV"},
    {"wave", SF_FORMAT_WAV, 0, "WAV"},
    {"aif", SF_FORMAT_AIFF, 0, "AIFF"},
    {"aifc", SF_FORMAT_AIFF, 0, "AIFF"},
    {"snd", SF_FORMAT_AU, 0, "AU"},
    {"ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, "Ogg Vorbis"},
    {"oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS, "Ogg Vorbis"},
    {"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, "Opus"},
    {"mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, "MP3"},
};

struct Container {
    int major = 0;
    int subtype = 0;
    // Stays null for a container found in libsndfile's list; outputFormat then asks majorName for
    // the wording.
    const char* name = nullptr; // for an alias
};

// The container of an extension (without its dot): the aliases, then
// libsndfile's own list; major 0 for none.
Container containerForExtension(const std::string& ext)
{
    for (const auto& a : kAliases)
        if (ext == a.ext)
            return {a.major, a.subtype, a.name};
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // format goes in as an index into the library's list and comes back as a format code, so
        // it has to be set anew on each turn.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension &&
            ext == info.extension)
            return {info.format & SF_FORMAT_TYPEMASK, 0, nullptr};
    }
    return {};
}

// One accepted sample format is enough. The compressed ones are in the list because Ogg and MPEG
// take no PCM and would otherwise seem unwritable.
bool writesAny(int major, int channels, int sampleRate)
{
    for (int sub : {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT, SF_FORMAT_PCM_U8, SF_FORMAT_VORBIS,
                    SF_FORMAT_OPUS, SF_FORMAT_MPEG_LAYER_III})
        if (writable(major | sub, channels, sampleRate))
            return true;
    return false;
}

// The extensions of every file type this libsndfile writes, the common ones
// first: ".wav, .flac, .aiff, ...".
std::string writableExtensions()
{
    std::vector<std::string> exts;
    auto add = [&](const std::string& ext, int major, int subtype) {
        // Stereo at 48000 Hz is a probe that Opus and MPEG accept too, so the answer tells whether
        // this libsndfile writes the type, not whether it suits a given render.
        const bool can = subtype ? writable(major | subtype, 2, 48000) : writesAny(major, 2, 48000);
        // Several of the library's types can share an extension, as WAV and WAVEX share "wav". The
        // search drops repeats and, unlike a sorted set, keeps the order in which extensions were
        // added.
        if (can && std::find(exts.begin(), exts.end(), ext) == exts.end())
            exts.push_back(ext);
    };
    add("wav", SF_FORMAT_WAV, 0);
    add("flac", SF_FORMAT_FLAC, 0);
    add("aiff", SF_FORMAT_AIFF, 0);
    add("caf", SF_FORMAT_CAF, 0);
    add("w64", SF_FORMAT_W64, 0);
    add("rf64", SF_FORMAT_RF64, 0);
    add("ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS);
    add("opus", SF_FORMAT_OGG, SF_FORMAT_OPUS);
    add("mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III);
    int count = 0;
    // The rest comes from the library's own list, so types it gains show up in the message without
    // a change here.
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0 || !info.extension)
            continue;
        const int major = info.format & SF_FORMAT_TYPEMASK;
        if (major != SF_FORMAT_OGG && major != SF_FORMAT_MPEG) // named .ogg, .opus and .mp3 above
            add(info.extension, major, 0);
    }
    std::string text;
    // The first entry brings its own dot and later ones the separator as well: "wav" and "flac"
    // give ".wav, .flac".
    for (const auto& e : exts)
        text += (text.empty() ? "." : ", .") + e;
    return text;
}

// A stream that keeps nothing, for asking libsndfile whether it would write
// a file type at a rate: some refuse only when the file is opened (Opus and
// MPEG take a few rates).
struct NullStream {
    sf_count_t pos = 0;
    // The end of the imagined file. It is tracked apart from pos because an encoder may seek back
    // to fill in its header.
    sf_count_t length = 0;
    static NullStream* me(void* data) { return static_cast<NullStream*>(data); }
    static sf_count_t size(void* data) { return me(data)->length; }
    static sf_count_t seek(sf_count_t offset, int whence, void* data)
    {
        NullStream* s = me(data);
        // SEEK_SET counts from the start, SEEK_CUR from pos and what remains from the end: with
        // length 100, an offset of -4 from the end gives 96.
        s->pos = whence == SEEK_SET ? offset : whence == SEEK_CUR ? s->pos + offset : s->length + offset;
        return s->pos;
    }
    static sf_count_t read(void*, sf_count_t, void*) { return 0; }
    static sf_count_t write(const void*, sf_count_t count, void* data)
    {
        NullStream* s = me(data);
        s->pos += count;
        // Rewriting earlier bytes must not shorten the file: after 100 bytes, a seek to 0 and a
        // write of 44 leave pos at 44 and length at 100.
        s->length = std::max(s->length, s->pos);
        return count;
    }
    static sf_count_t tell(void* data) { return me(data)->pos; }
};

// "" when libsndfile opens `format` for writing at this rate, else why not.
std::string refusalOf(int format, int channels, int sampleRate)
{
    NullStream stream;
    // The callbacks are matched by position: length, seek, read, write, tell. The stream's address
    // goes along as user data, so stream must live until sf_close.
    SF_VIRTUAL_IO io{NullStream::size, NullStream::seek, NullStream::read, NullStream::write,
                     NullStream::tell};
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &stream);
    // A refused open yields no handle, so there is nothing to close and the reason is asked for
    // with a null file.
    if (!f)
        return soundFileReason(nullptr);
    sf_close(f);
    return {};
}

// Containers whose sizes are 32-bit fields (WAV itself grows into RF64).
bool limitedTo4GiB(int major)
{
    // WAV counts as unlimited because outputFormat turns an oversized one into RF64 before it asks
    // here. A type not listed counts as limited, so a large render to it is refused before any
    // audio is written.
    switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
    case SF_FORMAT_CAF:
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_RAW:
    case SF_FORMAT_MPEG:
        return false;
    default:
        return true;
    }
}

// Reads a mono or stereo file, or standard input, through libsndfile. The constructor opens it and
// keeps the library's log, from which the length corrections and the truncation message are worked
// out.
class FileSource : public Source {
public:
    FileSource(const std::string& path, bool stdinStream) : path_(path), stream_(stdinStream)
    {
        if (stream_) {
            // Must come before libsndfile takes its first byte: where a platform translates line
            // ends, text mode would alter the audio data.
            platform::setBinaryMode(STDIN_FILENO);
            // SF_FALSE leaves the descriptor open when sf_close runs, since standard input belongs
            // to the process and not to this object.
            file_ = sf_open_fd(STDIN_FILENO, SFM_READ, &info_, SF_FALSE);
            if (!file_)
                throw CliError("cannot read standard input: " + soundFileReason(nullptr));
        } else {
            if (const std::string problem = readProblem(path, false); !problem.empty())
                throw CliError("cannot read '" + path + "': " + problem);
            file_ = sf_open(path.c_str(), SFM_READ, &info_);
            if (!file_)
                throw CliError("cannot read '" + path + "': " + soundFileReason(nullptr));
        }
        if (info_.channels < 1 || info_.channels > 2) {
            // Closed by hand, because a constructor that throws does not run its own destructor.
            sf_close(file_);
            throw CliError("'" + path + "' has " + std::to_string(info_.channels) +
                           " channels; trisect renders mono or stereo files");
        }
        // The log is the text that claimedBytes, shortfall and trimBlockPadding search, so it is
        // fetched before the trimming below. A log longer than the buffer is cut off, and what
        // lies past the cut counts as not found.
        char log[4096] = {};
        sf_command(file_, SFC_GET_LOG_INFO, log, sizeof log);
        log_ = log;
        trimBlockPadding();
        // A stream may leave its length open, so 0 frames is an error for a named file alone.
        if (!stream_ && info_.frames <= 0)
            throw CliError("'" + path + "' holds no audio (0 frames); nothing rendered");
    }
    ~FileSource() override { sf_close(file_); }
    int sampleRate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    int format() const override { return info_.format; }
    // 0 stands for "not known", not for "empty". By the same test a stream that claims 0x7ffff000
    // bytes (2147479552) or more is taken as open-ended, even if the claim is true.
    std::size_t frames() const override
    {
        // A stream whose header leaves the length open says 0, all ones or
        // (sox) 0x7ffff000.
        if (info_.frames <= 0 || (stream_ && claimedBytes() >= 0x7ffff000ull))
            return 0;
        return static_cast<std::size_t>(info_.frames);
    }
    std::size_t read(float* interleaved, std::size_t n) override
    {
        // Keeps the codec's padding out of the render: with info_.frames at 1000 and pos_ at 900,
        // a request for 256 frames is cut to 100, and the next one to 0, which ends the reading.
        if (trimmed_)
            n = static_cast<std::size_t>(
                std::min<sf_count_t>(static_cast<sf_count_t>(n), info_.frames - pos_));
        const sf_count_t got = sf_readf_float(file_, interleaved, static_cast<sf_count_t>(n));
        // A negative result must not move the position back; the caller sees it as 0 frames.
        pos_ += std::max<sf_count_t>(0, got);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    // Returns an empty text when nothing is missing. The log is consulted first because the
    // library has already cut info_.frames to what the file holds, so comparing frames alone would
    // find a truncated file complete.
    std::string shortfall(std::size_t framesRead) const override
    {
        const std::string name = stream_ ? std::string("standard input") : "'" + path_ + "'";
        // libsndfile cuts a file's length to what it holds and notes
        // "data : CLAIMED (should be HELD)" in its log.
        const auto at = log_.find("data : ");
        if (at != std::string::npos) {
            unsigned long long claimed = 0, held = 0;
            // Both numbers must be read: an ordinary "data : 96000" line gives one and falls
            // through to the frame count. The last test passes over a file that holds more than
            // its header claims.
            if (std::sscanf(log_.c_str() + at, "data : %llu (should be %llu)", &claimed, &held) == 2 &&
                held < claimed)
                return name + " is truncated: its header claims " + std::to_string(claimed) +
                       " bytes of audio, it holds " + std::to_string(held) + "; rendered the " +
                       std::to_string(framesRead) + " frames it holds";
        }
        // An open-ended stream gives 0 here and so cannot be called truncated.
        const std::size_t claimed = frames();
        if (claimed > 0 && framesRead < claimed)
            return name + " is truncated: its header claims " + std::to_string(claimed) + " frames, " +
                   std::to_string(framesRead) + " could be read; rendered those";
        return {};
    }

private:
    // Block codecs (ADPCM, GSM) fill their last block; libsndfile reads the
    // padding as audio, while the fact chunk holds the true length. It is
    // taken when it lies within the last block (libsndfile's own IMA ADPCM
    // writer puts a smaller number there).
    void trimBlockPadding()
    {
        // Plain samples come without codec blocks, so there is no padding to look for.
        if (plainSamples(info_.format & SF_FORMAT_SUBMASK))
            return;
        const auto fact = log_.find("fact : ");
        const auto spb = log_.find("Samples/Block : ");
        if (fact == std::string::npos || spb == std::string::npos)
            return;
        long long frames = 0, perBlock = 0;
        // The search starts at the fact chunk, so that an earlier "frames  : " elsewhere in the
        // log is not taken for its length.
        const auto at = log_.find("frames  : ", fact);
        if (at == std::string::npos || std::sscanf(log_.c_str() + at, "frames  : %lld", &frames) != 1 ||
            std::sscanf(log_.c_str() + spb, "Samples/Block : %lld", &perBlock) != 1)
            return;
        // With 1010 frames in blocks of 505, a fact value from 506 to 1009 lies within the last
        // block and is taken; 505 or less is ignored, as is a value that would not shorten the
        // file.
        if (frames > 0 && frames < info_.frames && frames > info_.frames - perBlock) {
            info_.frames = frames;
            trimmed_ = true;
        }
    }

    // Gives the header's own figure, before the library's correction, or 0 if the log has no such
    // line; frames() then relies on info_.frames.
    unsigned long long claimedBytes() const
    {
        const auto at = log_.find("data : ");
        unsigned long long bytes = 0;
        if (at != std::string::npos)
            std::sscanf(log_.c_str() + at, "data : %llu", &bytes);
        return bytes;
    }

    std::string path_;
    bool stream_;
    // Filled in by the open call; trimBlockPadding may lower its frames afterwards.
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
    std::string log_;
    bool trimmed_ = false;
    // Frames delivered so far, needed to cap reads once the length has been trimmed.
    sf_count_t pos_ = 0;
};

// Plays the signal from makeDemoSignal, which is made whole in the constructor and then copied out
// block by block.
class DemoSource : public Source {
public:
    DemoSource() : signal_(makeDemoSignal()) {}
    int sampleRate() const override { return signal_.sampleRate; }
    int channels() const override { return 2; }
    // No file stands behind this. The value serves as an input format: without a requested format,
    // outputFormat tries its 24-bit PCM first for a container such as .wav.
    int format() const override { return SF_FORMAT_WAV | SF_FORMAT_PCM_24; }
    std::size_t frames() const override { return signal_.frames(); }
    std::size_t read(float* interleaved, std::size_t n) override
    {
        // pos_ grows by k alone and so cannot pass frames(); the unsigned subtraction therefore
        // does not wrap, and at the end k is 0.
        const std::size_t k = std::min(n, signal_.frames() - pos_);
        for (std::size_t i = 0; i < k; ++i) {
            // Frame i takes the slots 2 * i and 2 * i + 1, left before right.
            interleaved[2 * i] = signal_.left[pos_ + i];
            interleaved[2 * i + 1] = signal_.right[pos_ + i];
        }
        pos_ += k;
        return k;
    }
    std::string shortfall(std::size_t) const override { return {}; }

private:
    StereoSignal signal_;
    std::size_t pos_ = 0;
};

// Without clipping, a sample beyond full scale can wrap round to the opposite sign when libsndfile
// converts it to integers. Float formats hold such samples as they are, so they are left alone.
void enableClipping(SNDFILE* file, int format)
{
    const int sub = format & SF_FORMAT_SUBMASK;
    if (sub != SF_FORMAT_FLOAT && sub != SF_FORMAT_DOUBLE)
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

// The output as a hidden file beside the file OUT names (OUT itself, or the
// file a symbolic link OUT names), put in its place by commit().
class FileSink : public Sink {
public:
    FileSink(const std::string& path, SF_INFO info, std::size_t frames, bool replace)
        : path_(path), target_(linkTarget(path)), replace_(replace)
    {
        if (const std::string problem = writeProblem(target_); !problem.empty())
            throw CliError("cannot write '" + path + "': " + problem);
        // The directory is that of target_, not of path: when OUT is a symbolic link, the part
        // file lies beside the real file. For a bare name such as "out.wav" the directory is an
        // empty text.
        temp_ = newPartFile(fs::path(target_).parent_path().string());
        // WAV of a length not known beforehand (a stream) is written as
        // RF64, which libsndfile turns back into a RIFF/WAVE file at close
        // unless the data outgrew 4 GiB. (A length known to outgrow it comes
        // here as RF64 already.)
        const bool wav = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && frames == 0;
        // Swaps the container bits and keeps the rest of the code, so the sample format stays as
        // chosen.
        if (wav)
            info.format = SF_FORMAT_RF64 | (info.format & ~SF_FORMAT_TYPEMASK);
        file_ = sf_open(temp_.c_str(), SFM_WRITE, &info);
        if (!file_) {
            const std::string why = soundFileReason(nullptr);
            // The destructor does not run when the constructor throws, so the part file is removed
            // here, as in the next failure below.
            std::remove(temp_.c_str());
            throw CliError("cannot write '" + path + "': " + why);
        }
        // Has to be set before the first samples are written. The command answers SF_TRUE when the
        // setting took hold; otherwise a short render to .wav would stay an RF64 file.
        if (wav && sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE) != SF_TRUE) {
            sf_close(file_);
            file_ = nullptr;
            std::remove(temp_.c_str());
            throw CliError("cannot write '" + path + "': this libsndfile cannot write WAV past 4 GiB");
        }
        // What marks the file as a render, so that a later render may
        // replace it (file types without notes refuse it, and keep none).
        sf_set_string(file_, SF_STR_SOFTWARE, softwareNote().c_str());
        enableClipping(file_, info.format);
    }
    // Closes the file if commit was not reached, then removes the part file unless it was put in
    // place. That also covers a commit that failed halfway, where file_ is null but committed_
    // still false.
    ~FileSink() override
    {
        if (file_)
            sf_close(file_);
        if (!committed_)
            std::remove(temp_.c_str());
    }
    void write(const float* interleaved, std::size_t frames) override
    {
        if (frames == 0)
            return;
        // A count below the one asked for means the write failed, for instance on a full disk, and
        // ends the render.
        if (sf_writef_float(file_, interleaved, static_cast<sf_count_t>(frames)) !=
            static_cast<sf_count_t>(frames))
            throw CliError("cannot write '" + path_ + "': " + soundFileReason(file_));
    }
    std::string partFile() const override { return temp_; }
    void commit() override
    {
        // Closing completes the header and may still fail, so its result is checked before the
        // file takes its place.
        const int rc = sf_close(file_);
        // Cleared before the possible throw, so that the destructor does not close the same handle
        // twice.
        file_ = nullptr;
        // The handle is gone by now, so the reason comes from the returned code instead of from
        // the file.
        if (rc != 0)
            throw CliError("cannot write '" + path_ + "': " + soundFileReason(rc, sf_error_number(rc)));
        commitPartFile(temp_, target_, replace_, path_);
        // Set after commitPartFile has returned: if that throws, the destructor still clears the
        // part file away.
        committed_ = true;
    }

private:
    std::string path_;   // OUT as given
    std::string target_; // the file written: OUT, or the file its links name
    bool replace_;
    std::string temp_;
    SNDFILE* file_ = nullptr;
    bool committed_ = false;
};

// Low byte first, as RIFF wants it on any host: 0x1234 is stored as 34 12.
void put16(std::vector<unsigned char>& b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
// Low half first, and each half low byte first through put16: 0x12345678 is stored as 78 56 34 12.
void put32(std::vector<unsigned char>& b, std::uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// A WAV stream on standard output. libsndfile cannot write WAV to a pipe (it
// seeks back for the sizes), so the header is written here with the sizes
// known beforehand, or all ones for a stream of unknown length, and the
// samples follow as headerless little-endian data.
class StdoutSink : public Sink {
public:
    StdoutSink(const SF_INFO& info, std::size_t frames)
    {
        // Asked before anything is sent, so a refusal leaves the terminal untouched.
        if (::isatty(STDOUT_FILENO) == 1)
            throw CliError("will not write audio to a terminal (redirect standard output, or name a file)");
        platform::setBinaryMode(STDOUT_FILENO);
        const int sub = info.format & SF_FORMAT_SUBMASK;
        const int bytes = bytesPerSample(sub);
        // Signed 8-bit samples are refused along with the compressed formats because 8-bit WAV
        // data is unsigned.
        if (bytes == 0 || sub == SF_FORMAT_PCM_S8)
            throw CliError("cannot write " + formatText(info.format) +
                           " to standard output (pcm16, pcm24, "
                           "pcm32 or float)");
        const bool isFloat = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
        // Bytes in one frame: 24-bit stereo takes 3 * 2 = 6.
        const auto blockAlign = static_cast<std::uint32_t>(bytes * info.channels);
        const unsigned long long dataBytes = static_cast<unsigned long long>(frames) * blockAlign;
        // The 44 bytes of header and the data together must fit a 32-bit size. An unknown length
        // arrives as 0 frames and so gets the all-ones sizes too.
        const bool known = frames > 0 && dataBytes + 44 <= 0xFFFFFFFFull;
        std::vector<unsigned char> h;
        for (char c : std::string("RIFF"))
            h.push_back(static_cast<unsigned char>(c));
        // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data: 48000
        // frames of 6 bytes give 288036.
        put32(h, known ? static_cast<std::uint32_t>(36 + dataBytes) : 0xFFFFFFFFu);
        for (char c : std::string("WAVEfmt "))
            h.push_back(static_cast<unsigned char>(c));
        put32(h, 16);
        // The WAV format tags: 3 for IEEE float, 1 for integer PCM.
        put16(h, isFloat ? 3 : 1);
        put16(h, static_cast<unsigned>(info.channels));
        put32(h, static_cast<std::uint32_t>(info.samplerate));
        // Bytes per second: 48000 Hz at 6 bytes a frame is 288000.
        put32(h, static_cast<std::uint32_t>(info.samplerate) * blockAlign);
        put16(h, blockAlign);
        put16(h, static_cast<unsigned>(bytes * 8));
        for (char c : std::string("data"))
            h.push_back(static_cast<unsigned char>(c));
        put32(h, known ? static_cast<std::uint32_t>(dataBytes) : 0xFFFFFFFFu);
        if (::write(STDOUT_FILENO, h.data(), h.size()) != static_cast<ssize_t>(h.size()))
            throw CliError("cannot write standard output: " + systemReason(errno));
        // Positions count from the start of the stream, so libsndfile begins at 44, behind the
        // header.
        pos_ = static_cast<sf_count_t>(h.size());
        SF_INFO raw = info;
        // RAW keeps the library from adding a header of its own, and the fixed byte order matches
        // the RIFF header on a big-endian host as well.
        raw.format = SF_FORMAT_RAW | sub | SF_ENDIAN_LITTLE;
        // The library keeps this object's address for its callbacks, so the sink must stay where
        // it is until the file is closed.
        file_ = sf_open_virtual(&io_, SFM_WRITE, &raw, this);
        if (!file_)
            throw CliError("cannot write standard output: " + soundFileReason(nullptr));
        enableClipping(file_, raw.format);
    }
    // Reached with an open file when commit was not called or not reached. Bytes already sent
    // cannot be taken back, unlike a part file.
    ~StdoutSink() override
    {
        if (file_)
            sf_close(file_);
    }
    void write(const float* interleaved, std::size_t frames) override
    {
        if (frames > 0 && sf_writef_float(file_, interleaved, static_cast<sf_count_t>(frames)) !=
                              static_cast<sf_count_t>(frames))
            throw CliError("cannot write standard output: " + soundFileReason(file_));
    }
    // Nothing has to be moved into place; closing brings out errors that no write has reported.
    // file_ is cleared before the throw to keep the destructor from closing again.
    void commit() override
    {
        const int rc = sf_close(file_);
        file_ = nullptr;
        if (rc != 0)
            throw CliError("cannot write standard output: " + soundFileReason(rc, sf_error_number(rc)));
    }

private:
    // Standard output as libsndfile's virtual I/O: written in order, never
    // seeked (it may be a pipe or a file already holding the header).
    static StdoutSink* me(void* data) { return static_cast<StdoutSink*>(data); }
    // Output only grows at its end, so the length and the position are the same number.
    static sf_count_t length(void* data) { return me(data)->pos_; }
    // Ignores the request and answers with the current position, as written bytes are out of
    // reach.
    static sf_count_t seek(sf_count_t, int, void* data) { return me(data)->pos_; }
    static sf_count_t readNothing(void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* data) { return me(data)->pos_; }
    // Repeats the write because a pipe may take less than it is offered. On an error it stops and
    // returns what went out: if 1000 of 4096 bytes were taken, the result is 1000, and libsndfile
    // sees the shortfall.
    static sf_count_t put(const void* ptr, sf_count_t count, void* data)
    {
        const char* p = static_cast<const char*>(ptr);
        sf_count_t left = count;
        while (left > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, p, static_cast<std::size_t>(left));
            // A signal interrupted the call before it wrote anything, so the same bytes are
            // offered again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
        me(data)->pos_ += count - left;
        return count - left;
    }

    // Filled by position, like the callbacks in refusalOf: length, seek, read, write, tell.
    SF_VIRTUAL_IO io_{length, seek, readNothing, put, tell};
    SNDFILE* file_ = nullptr;
    sf_count_t pos_ = 0;
};

} // namespace

std::unique_ptr<Source> openSource(const std::string& path)
{
    // For "-" the path becomes the words "standard input", because the channel message quotes it;
    // the flag decides what is opened.
    return std::make_unique<FileSource>(path == "-" ? std::string("standard input") : path, path == "-");
}

std::unique_ptr<Source> demoSource() { return std::make_unique<DemoSource>(); }

// Falls back step by step: the --format table, the two plain kinds it lacks, libsndfile's own
// name, and at last the bare number. The container bits are masked off first, so a full format
// code can be passed.
std::string formatText(int format)
{
    const int sub = format & SF_FORMAT_SUBMASK;
    for (const auto& f : kFormats)
        if (f.subtype == sub)
            return f.text;
    if (sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_S8)
        return "8-bit PCM";
    if (sub == SF_FORMAT_DOUBLE)
        return "64-bit float";
    SF_FORMAT_INFO info{};
    info.format = sub;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name)
        return info.name;
    return "format " + std::to_string(sub);
}

// Accepts upper case too ("PCM24"), while the error quotes the text as typed. The formats in the
// table are nonzero, which leaves 0 free to mean "none requested" in outputFormat.
int parseFormat(const std::string& text)
{
    const std::string t = lower(text);
    for (const auto& f : kFormats)
        if (t == f.option)
            return f.subtype;
    throw usageError("bad value '" + text + "' for --format (pcm16, pcm24, pcm32 or float)");
}

std::string floatHint(int format)
{
    // Mono at 44100 Hz serves as a harmless probe, so the answer depends on the container and not
    // on the render's rate or channels.
    if (writable((format & SF_FORMAT_TYPEMASK) | SF_FORMAT_FLOAT, 1, 44100))
        return "--format float keeps them";
    return majorName(format & SF_FORMAT_TYPEMASK) + " has no float format; .wav or .caf with --format float "
                                                    "keeps them";
}

// Settles the container first, from the extension or as WAV for "-", and then the sample format
// within it. The result joins both in one code; each refusal is a CliError that says what would be
// accepted or why it failed.
int outputFormat(const std::string& outPath, int inputFormat, int subtype, int channels, int sampleRate,
                 std::size_t frames)
{
    const bool toStdout = outPath == "-";
    int major = SF_FORMAT_WAV;
    int preferred = 0; // the sample format the extension stands for, if any
    if (!toStdout) {
        if (const std::string problem = writeProblem(outPath); !problem.empty())
            throw CliError("cannot write '" + outPath + "': " + problem);
        const std::string ext = lower(fs::path(outPath).extension().string());
        // The extension includes its dot: "take" gives an empty one and "take." just ".", and both
        // stop here. What passes has at least one character left for substr(1).
        if (ext.size() < 2)
            throw CliError("cannot write '" + outPath +
                           "': its name has no extension to tell the file type (" + writableExtensions() +
                           ")");
        const Container c = containerForExtension(ext.substr(1));
        if (c.major == 0)
            throw CliError("cannot write '" + outPath + "': no file type trisect writes has the extension '" +
                           ext + "' (" + writableExtensions() + ")");
        // Separates a type this libsndfile cannot write at all from one that merely rejects this
        // rate or channel count, so that the message names the right cause.
        if (c.subtype ? !writable(c.major | c.subtype, 2, 48000) : !writesAny(c.major, 2, 48000))
            throw CliError("cannot write '" + outPath +
                           "': the libsndfile this trisect is built with writes no " +
                           (c.name ? std::string(c.name) : majorName(c.major)) + " files");
        major = c.major;
        preferred = c.subtype;
    }
    const int inSub = inputFormat & SF_FORMAT_SUBMASK;
    // A requested sample format is taken or refused, not replaced by a near one.
    if (subtype != 0) {
        if (writable(major | subtype, channels, sampleRate))
            return major | subtype;
        std::string takes;
        // Collects the option names that would work with this container at this rate and channel
        // count, for the message.
        for (const auto& f : kFormats)
            if (writable(major | f.subtype, channels, sampleRate))
                takes += std::string(takes.empty() ? "" : ", ") + f.option;
        throw CliError(
            "cannot write '" + outPath + "' as " + formatText(subtype) + ": " + majorName(major) +
            (takes.empty() ? std::string(" takes none of pcm16, pcm24, pcm32, float") : " takes " + takes));
    }
    // The input's samples when they are plain PCM or float, else PCM; then
    // the nearest the container takes.
    const int candidates[] = {preferred             ? preferred
                              : plainSamples(inSub) ? inSub
                                                    : SF_FORMAT_PCM_16,
                              SF_FORMAT_PCM_24,
                              SF_FORMAT_PCM_16,
                              SF_FORMAT_FLOAT,
                              SF_FORMAT_PCM_32,
                              SF_FORMAT_PCM_S8,
                              SF_FORMAT_PCM_U8,
                              SF_FORMAT_VORBIS,
                              SF_FORMAT_MPEG_LAYER_III};
    int chosen = 0;
    // The first match wins. Float input to .flac fails as float and becomes 24-bit PCM; compressed
    // input to .wav starts at 16-bit PCM. A format listed twice costs just a second test.
    for (int c : candidates)
        if (writable(major | c, channels, sampleRate)) {
            chosen = major | c;
            break;
        }
    if (chosen == 0)
        throw CliError("cannot write '" + outPath + "' as " + majorName(major) + " at " +
                       std::to_string(sampleRate) + " Hz, " + std::to_string(channels) + " channels");
    // Some encoders refuse a rate only when the file is opened.
    if (const std::string why = toStdout ? std::string() : refusalOf(chosen, channels, sampleRate);
        !why.empty())
        throw CliError("cannot write '" + outPath + "' at " + std::to_string(sampleRate) + " Hz: " + why);
    // Widened to 64 bits before multiplying, so the product can exceed 4 GiB even where size_t is
    // 32 bits.
    const unsigned long long dataBytes =
        static_cast<unsigned long long>(frames) * static_cast<unsigned long long>(channels) *
        static_cast<unsigned long long>(bytesPerSample(chosen & SF_FORMAT_SUBMASK));
    // Leaves 1 MiB: 4294967295 - 1048576 = 4293918719 bytes, a little over 4 h 8 min of 24-bit
    // stereo at 48000 Hz.
    const unsigned long long limit = 0xFFFFFFFFull - (1u << 20); // room for the header
    // RF64 has 64-bit sizes and the same sample formats, so the extension stays .wav and only the
    // container code changes.
    if (major == SF_FORMAT_WAV && !toStdout && dataBytes > limit)
        return SF_FORMAT_RF64 | (chosen & SF_FORMAT_SUBMASK);
    // Standard output is tested by itself because its major type is WAV, which limitedTo4GiB calls
    // unlimited. The shift by 20 turns bytes into whole MiB.
    if ((toStdout || limitedTo4GiB(major)) && dataBytes > limit)
        throw CliError("cannot write '" + outPath + "': " + std::to_string(dataBytes >> 20) +
                       " MiB of audio is " + "past the 4 GiB that " +
                       (toStdout ? std::string("a WAV stream") : majorName(major)) +
                       " can hold (write .wav, .w64, .caf or .flac)");
    return chosen;
}

// frames may be 0 for a length not known beforehand; each sink then writes sizes that allow for
// it. replace matters to a file alone, since standard output has nothing to replace.
std::unique_ptr<Sink> openSink(const std::string& path, const SF_INFO& info, std::size_t frames, bool replace)
{
    if (path == "-")
        return std::make_unique<StdoutSink>(info, frames);
    return std::make_unique<FileSink>(path, info, frames, replace);
}

} // namespace cli
