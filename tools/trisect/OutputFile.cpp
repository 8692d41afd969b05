#include "tools/trisect/OutputFile.h"

#include "platform/Process.h"
#include "tools/trisect/Cli.h"

#include <sndfile.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr char kPartPrefix[] = ".trisect-";
constexpr char kPartSuffix[] = ".part";

// The process id in a part file's name ".trisect-PID-N.part", -1 for any other name.
long long partFileProcess(const std::string& name)
{
    const std::string prefix = kPartPrefix, suffix = kPartSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() || dash > 18)
        return -1;
    for (std::size_t i = 0; i < middle.size(); ++i)
        if (i != dash && (middle[i] < '0' || middle[i] > '9'))
            return -1;
    return std::stoll(middle.substr(0, dash));
}

} // namespace

std::string softwareNote() { return std::string("trisect ") + TRISECT_VERSION; }

bool holdsOthersAudio(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    const char* software = sf_get_string(file, SF_STR_SOFTWARE);
    // libsndfile adds its own name after the note: "trisect 1.2.0 (libsndfile-1.2.0)".
    const bool ours = software && std::string(software).rfind("trisect ", 0) == 0;
    sf_close(file);
    return !ours;
}

std::string linkTarget(const std::string& path)
{
    fs::path p(path);
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            return p.string();
        const fs::path to = fs::read_symlink(p, ec);
        if (ec)
            return p.string();
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    throw CliError("cannot write '" + path + "': too many levels of symbolic links");
}

OutputRefusal checkOutput(const std::string& in, const std::string& out, bool noClobber)
{
    if (out == "-")
        return OutputRefusal::None;
    const std::string target = linkTarget(out);
    std::error_code ec;
    if (!fs::exists(target, ec) || fs::is_directory(target, ec))
        return OutputRefusal::None;
    if (!in.empty() && in != "-" && fs::equivalent(in, target, ec))
        return OutputRefusal::SameAsInput;
    if (noClobber)
        return OutputRefusal::Exists;
    if (holdsOthersAudio(target))
        return OutputRefusal::OthersAudio;
    return OutputRefusal::None;
}

std::string newPartFile(const std::string& dir)
{
    static std::atomic<unsigned> counter{0};
    // Short, so that any name OUT can have still leaves room for it.
    const std::string name =
        kPartPrefix + std::to_string(platform::processId()) + "-" + std::to_string(counter++) + kPartSuffix;
    return (fs::path(dir) / name).string();
}

std::vector<std::string> removeStalePartFiles(const std::string& dir)
{
    std::vector<std::string> removed;
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long long pid = partFileProcess(name);
        if (pid < 0 || pid == platform::processId() || platform::processRunning(pid))
            continue;
        std::error_code fileEc;
        if (!fs::is_regular_file(it->symlink_status(fileEc)))
            continue;
        if (fs::remove(it->path(), fileEc))
            removed.push_back(name);
    }
    return removed;
}

std::string noClobberText(const std::string& shown)
{
    return "'" + shown + "' exists; not replaced (--no-clobber)";
}

void commitPartFile(const std::string& part, const std::string& target, bool replace,
                    const std::string& shown)
{
    std::error_code ec;
    if (!replace) {
        // A hard link is made only where no file has the name: no window
        // between a check and the rename. Where the file system has no hard
        // links, the check and the rename.
        fs::create_hard_link(part, target, ec);
        if (!ec) {
            fs::remove(part, ec);
            return;
        }
        if (fs::exists(fs::symlink_status(target, ec)))
            throw CliError(noClobberText(shown));
    }
#ifndef _WIN32
    // The permission bits belong to the name the user sees (Windows has none
    // of these; its read-only attribute refuses the replacing anyway).
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old))
        fs::permissions(part, old.permissions() & fs::perms::all, fs::perm_options::replace, ec);
#endif
    fs::rename(part, target, ec);
    if (ec)
        throw CliError("cannot write '" + shown + "': " + systemReason(ec));
}

} // namespace cli
