// trisect render IN... --out-dir DIR: many files, each through its own
// plug-in instance, several at a time with --jobs.
#include "tools/trisect/AudioFile.h"
#include "tools/trisect/Cli.h"
#include "tools/trisect/Json.h"
#include "tools/trisect/OutputFile.h"
#include "tools/trisect/Progress.h"
#include "tools/trisect/Render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace {

namespace fs = std::filesystem;

// The batch's status line: files done of all, the files being rendered, a
// bar over the frames of every file, and the time left.
class BatchProgress {
public:
    // The vectors get their final size here because atomics cannot be moved, so written_ could not
    // grow later. The ticker thread starts last, once the lengths and the pace it reads are in
    // place. When the status line is not shown, no file is opened and no thread is started.
    BatchProgress(const std::vector<std::string>& inputs, double tailSeconds)
        : expected_(inputs.size()), written_(inputs.size()), running_(inputs.size()), pace_(0),
          line_(verbosity() != Verbosity::Quiet)
    {
        for (const auto& in : inputs)
            names_.push_back(inputName(in));
        if (!line_.shown())
            return;
        // The lengths the headers claim; a file that cannot be read counts
        // nothing here and fails when its turn comes.
        std::size_t total = 0;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            try {
                const auto source = openSource(inputs[i]);
                // The estimate covers the file plus its tail at the file's own rate: 10 s at 44100
                // Hz with a 2 s tail gives 441000 + 88200 = 529200 frames.
                expected_[i] = source->frames() +
                               static_cast<std::size_t>(std::llround(tailSeconds * source->sampleRate()));
            } catch (const std::exception&) {
                expected_[i] = 0;
            }
            total += expected_[i];
        }
        pace_ = Pace(total);
        ticker_ = std::thread([this] { tick(); });
    }
    // stop_ is set under the mutex, so the ticker cannot check it and then fall asleep past the
    // notification. The thread is joined before the line is cleared, or it could draw the line
    // once more; it is not joinable when the constructor returned early.
    ~BatchProgress()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (ticker_.joinable())
            ticker_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        line_.clear();
    }
    bool shown() const { return line_.shown(); }
    // running_ is a vector<bool>, whose elements share bytes, so even workers that touch different
    // files need the mutex.
    void started(std::size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_[i] = true;
    }
    // Takes no lock, since the render calls it as it writes: the counter is atomic and expected_
    // no longer changes after the constructor. The cap at the expected length keeps one file from
    // pushing the sum over the total when its header claimed too little.
    void wrote(std::size_t i, std::size_t frames) { written_[i] = std::min(frames, expected_[i]); }
    // Called for failed files as well. Setting the counter to the full expected length lets the
    // bar reach its end even when a render stops early or writes less than its header claimed.
    void ended(std::size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_[i] = false;
        written_[i] = expected_[i];
        ++finished_;
    }
    // Runs lines (which print) with the status line out of their way.
    template <typename Lines>
    void print(Lines&& lines)
    {
        // Holding the mutex for the whole call keeps one file's lines together and the ticker from
        // drawing between them. The lines must not call back into this object, as the mutex is not
        // recursive.
        std::lock_guard<std::mutex> lock(mutex_);
        line_.clear();
        lines();
        // Both streams are flushed before the status line returns, so buffered text cannot come
        // out on top of it.
        std::fflush(stdout);
        std::fflush(stderr);
        draw();
    }

private:
    void tick()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            draw();
            // The wait gives up the mutex, so workers can report in between. A spurious wake-up
            // costs one extra redraw, and the destructor's notification ends the wait early.
            wake_.wait_for(lock, std::chrono::milliseconds(200));
        }
    }
    // Called with mutex_ held.
    void draw()
    {
        // With stop_ set nothing is drawn, so the line stays away once the destructor has begun.
        if (!line_.shown() || stop_)
            return;
        std::size_t done = 0;
        for (const auto& w : written_)
            done += w.load();
        std::string running;
        int shownNames = 0, more = 0;
        for (std::size_t i = 0; i < running_.size(); ++i) {
            if (!running_[i])
                continue;
            // At most two names are spelled out and the rest are counted: with a, b, c and d
            // running, the text is "a, b +2".
            if (shownNames++ < 2)
                running += (running.empty() ? "" : ", ") + names_[i];
            else
                ++more;
        }
        if (more > 0)
            running += " +" + std::to_string(more);
        const int percent = pace_.percent(done);
        char text[16];
        std::snprintf(text, sizeof text, " %3d%%", percent);
        std::string line = "rendering " + std::to_string(finished_) + "/" + std::to_string(running_.size()) +
                           (running.empty() ? "" : " " + running) + " " + progressBar(percent, 20) + text;
        if (const std::string left = pace_.timeLeft(done); !left.empty())
            line += ", " + left;
        line_.draw(line);
    }

    std::vector<std::size_t> expected_;
    std::vector<std::atomic<std::size_t>> written_;
    std::vector<bool> running_;
    std::vector<std::string> names_;
    std::size_t finished_ = 0;
    Pace pace_;
    StatusLine line_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread ticker_;
};

// One file's line of the summary.
std::string summaryLine(const std::string& in, const std::string& out, const RenderSummary& s)
{
    // Stays empty for a render without a tail, so the format below needs no second form.
    char tail[48] = "";
    if (s.tailSeconds > 0)
        std::snprintf(tail, sizeof tail, " + %.2f s tail", s.tailSeconds);
    char text[160];
    std::snprintf(text, sizeof text, ": %.2f s%s, %d Hz, %s, %s, peak %s dBFS, latency %zu", s.seconds, tail,
                  s.sampleRate, s.channels == 1 ? "mono" : "stereo", formatText(s.format).c_str(),
                  formatDb(s.outPeak).c_str(), s.latency);
    // The paths are joined as strings, outside the fixed buffer, so a long path is not cut off.
    std::string line = in + " -> " + out + text;
    if (s.dualMono)
        line += ", dual mono";
    if (const std::string clipped = clippedText(s.clipped, s.format); !clipped.empty())
        line += ", " + clipped;
    return line;
}

} // namespace

// Returns 0 when all files were rendered, 1 when some failed, and the signal's status after an
// interruption. Problems found before the first render are thrown as CliError; failures of single
// files are collected and do not stop the others.
int runBatch(const RenderSettings& given, const std::vector<std::string>& inputs, const std::string& outDir,
             int jobs)
{
    RenderSettings settings = given;
    // Progress lines of single renders would fight with the batch's one status line.
    settings.progress = false;

    // Every output name is settled, and every output checked, before
    // anything is rendered.
    std::error_code ec;
    // A directory that does not exist yet passes here and is created further down, after the
    // checks.
    if (fs::exists(outDir, ec) && !fs::is_directory(outDir, ec))
        throw CliError("cannot write into '" + outDir + "': it is not a directory");
    std::vector<std::string> outputs;
    std::set<std::string> names;
    std::map<fs::path, std::size_t> inputFiles; // by their canonical paths
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& in = inputs[i];
        if (in == "-")
            throw usageError("--out-dir takes files, not '-' (standard input)");
        const std::string name = fs::path(in).filename().string();
        // Only the file name is kept in the output path, so one/x.wav and two/x.wav would both
        // become x.wav in the output directory.
        if (!names.insert(name).second)
            throw usageError("two inputs named '" + name + "' would write the same file in '" + outDir + "'");
        outputs.push_back((fs::path(outDir) / name).string());
        // An input that cannot be resolved, such as a missing file, is left out of the map. When
        // two inputs resolve to the same file, emplace keeps the first index.
        const fs::path canonical = fs::canonical(in, ec);
        if (!ec)
            inputFiles.emplace(canonical, i);
    }
    std::vector<std::string> existing; // under --no-clobber
    std::set<std::string> targetDirs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Existing outputs are gathered so that one message can count them; every other result
        // goes to refuseOutput at once.
        const OutputRefusal why = checkOutput(inputs[i], outputs[i], settings.noClobber);
        if (why == OutputRefusal::Exists)
            existing.push_back(outputs[i]);
        else
            refuseOutput(why, inputs[i], outputs[i], true);
        // Another input in the place of this output (through a link).
        const std::string target = linkTarget(outputs[i]);
        // Fails when the output does not exist yet, and then there is nothing to replace. An
        // output that is its own input is let through here; only the file of a different input
        // counts as a clash.
        const fs::path canonical = fs::canonical(target, ec);
        if (const auto other = inputFiles.find(canonical);
            !ec && other != inputFiles.end() && other->second != i)
            throw CliError("'" + inputs[other->second] + "' would be replaced by the render of '" +
                               inputs[i] + "' (choose another --out-dir)",
                           2);
        // A link can lead out of the output directory, and part files lie beside the link's
        // target, so the target's directory is the one to clear. The set visits each directory
        // once, before this batch has part files of its own.
        targetDirs.insert(fs::path(target).parent_path().string());
    }
    if (!existing.empty())
        throw CliError("'" + existing[0] + "' exists" +
                       (existing.size() > 1 ? " (and " + std::to_string(existing.size() - 1) + " more)"
                                            : std::string()) +
                       "; nothing rendered (--no-clobber)");
    fs::create_directories(outDir, ec);
    if (ec)
        throw CliError("cannot create '" + outDir + "': " + systemReason(ec));
    for (const auto& dir : targetDirs)
        removeStalePartFiles(dir);

    // Each slot is written only by the worker that took its index and read after the joins, so no
    // lock is needed. An input never started has neither a summary nor an error.
    std::vector<std::optional<RenderSummary>> done(inputs.size());
    std::vector<std::optional<std::string>> errors(inputs.size());
    std::atomic<int> failed{0};
    std::atomic<int> interrupted{0};
    {
        // The status line goes with the renders, before the closing lines.
        BatchProgress progress(inputs, settings.tailSeconds);
        // Each next++ hands an index to exactly one worker. With three inputs and two workers, the
        // values 3 and 4 are past the end and finish the loops.
        std::atomic<std::size_t> next{0};
        auto worker = [&] {
            // After Ctrl-C no further file is started.
            for (std::size_t i = next++; i < inputs.size() && !interrupted; i = next++) {
                // Each file needs its own copy because the callback carries the file's index,
                // captured by value.
                RenderSettings own = settings;
                if (progress.shown())
                    own.onProgress = [&progress, i](std::size_t written) { progress.wrote(i, written); };
                progress.started(i);
                try {
                    RenderSummary s = renderFile(own, inputs[i], outputs[i]);
                    progress.print([&] {
                        for (const auto& w : s.warnings)
                            warn(w);
                        if (!settings.json && verbosity() != Verbosity::Quiet)
                            std::printf("%s\n", summaryLine(inputs[i], outputs[i], s).c_str());
                    });
                    // Moved only after printing, since the lines above still read the summary.
                    done[i] = std::move(s);
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                    progress.print(
                        [&] { std::fprintf(stderr, "trisect: %s: %s\n", inputs[i].c_str(), e.what()); });
                    // An interrupted file counts as failed too. Exit codes above 128 follow the
                    // shell's convention of 128 plus the signal number, such as 130 for Ctrl-C.
                    ++failed;
                    // A signal's status ends the batch with it.
                    if (const auto* cli = dynamic_cast<const CliError*>(&e); cli && cli->exitCode() > 128)
                        interrupted = cli->exitCode();
                }
                progress.ended(i);
            }
        };
        const auto n = static_cast<std::size_t>(std::max(1, jobs));
        std::vector<std::thread> threads;
        // Starts at 1 because the calling thread works as well: 8 jobs for 3 inputs make 2 extra
        // threads.
        for (std::size_t t = 1; t < std::min(n, inputs.size()); ++t)
            threads.emplace_back(worker);
        worker();
        // The threads refer to progress, next and the worker in this scope, so they must end
        // before it closes.
        for (auto& t : threads)
            t.join();
    }

    if (settings.json) {
        // One document for the batch: each rendered file's summary, as a
        // single render gives it, and each failure, in the order of the inputs.
        Json j;
        j.beginObject();
        j.field("output_dir", outDir);
        j.field("files", inputs.size());
        j.field("rendered",
                std::count_if(done.begin(), done.end(), [](const auto& s) { return s.has_value(); }));
        j.field("failed", failed.load());
        j.key("renders");
        j.beginArray();
        for (const auto& s : done)
            if (s)
                j.document(s->json);
        j.endArray();
        j.key("failures");
        j.beginArray();
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (!errors[i])
                continue;
            j.beginObject();
            j.field("input", inputs[i]);
            j.field("output", outputs[i]);
            j.field("error", *errors[i]);
            j.endObject();
        }
        j.endArray();
        j.endObject();
        std::printf("%s\n", j.text().c_str());
    }
    // Checked before the failure count, so an interrupted batch returns the signal's status and
    // not 1.
    if (interrupted)
        return interrupted;
    if (failed > 0) {
        std::fprintf(stderr, "trisect: %d of %zu files failed\n", failed.load(), inputs.size());
        return 1;
    }
    return 0;
}

} // namespace cli
