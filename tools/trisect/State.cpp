/*
 * Converts a plug-in's state to and from big-endian preset and bank files. Saving encodes
 * everything in memory, writes a temporary file and renames it over the target. Loading reads the
 * file into memory, checks its headers against the plug-in and parses it to the end before the
 * first call that changes the plug-in, so a malformed file is refused with the plug-in untouched.
 * The plug-in's programChunks decides whether parameter lists or opaque chunks are written, while
 * the kind stored in the file decides how it is read.
 */
#include "tools/trisect/State.h"

#include "tools/trisect/Cli.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFileMagic = vst::fourCC('C', 'c', 'n', 'K');
constexpr std::uint32_t kProgramParams = vst::fourCC('F', 'x', 'C', 'k');
constexpr std::uint32_t kProgramChunk = vst::fourCC('F', 'P', 'C', 'h');
constexpr std::uint32_t kBankParams = vst::fourCC('F', 'x', 'B', 'k');
constexpr std::uint32_t kBankChunk = vst::fourCC('F', 'B', 'C', 'h');

// The field's full width; Writer::name keeps its last byte for the terminator.
constexpr std::size_t kNameBytes = 28;
// magic, size, kind, format version, plug-in ID, plug-in version, count, name.
constexpr std::size_t kProgramHeader = 7 * 4 + kNameBytes;
// magic, size, kind, format version, plug-in ID, plug-in version, count,
// current program (format 2; reserved in format 1) and 124 reserved bytes.
constexpr std::size_t kBankHeader = 8 * 4 + 124;
// Larger files are refused before they are read.
constexpr std::uintmax_t kLargestFile = 256u << 20;

// Appends fields to a growing buffer. A size is first written as 0 and patched by closeSize once
// the content it counts is complete.
class Writer {
public:
    void u32(std::uint32_t v)
    {
        // Top byte first whatever the host's byte order: 0x01020304 is stored as 01 02 03 04.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    void f32(float v)
    {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    void name(const std::string& s)
    {
        // Zero-terminated within the field.
        const std::size_t n = std::min(s.size(), kNameBytes - 1);
        // Text and padding together make exactly kNameBytes, which keeps later fields at fixed
        // offsets: a 40-byte name keeps its first 27 bytes and gets one zero.
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        bytes.insert(bytes.end(), kNameBytes - n, 0);
    }
    void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    void append(const std::vector<std::uint8_t>& data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    // The byte count after the first eight bytes, at `start`.
    void closeSize(std::size_t start)
    {
        // The magic and the size field itself are not counted: a preset of 100 bytes stores 92.
        const auto size = static_cast<std::uint32_t>(bytes.size() - start - 8);
        for (int k = 0; k < 4; ++k)
            bytes[start + 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(size >> (24 - 8 * k));
    }
    std::vector<std::uint8_t> bytes;
};

// Reads fields from a byte range; every read checks the end first.
class Reader {
public:
    // Keeps the pointer without copying, so the bytes must outlive the reader and its sub-readers.
    // what names the source in error messages.
    Reader(const std::uint8_t* data, std::size_t size, const std::string& what)
        : data_(data), size_(size), what_(what)
    {}
    // Cannot wrap, because pos_ advances only after need has confirmed that the bytes are there.
    std::size_t left() const { return size_ - pos_; }
    std::size_t pos() const { return pos_; }
    [[noreturn]] void fail(const std::string& why) const
    {
        throw CliError("cannot load '" + what_ + "': " + why);
    }
    void need(std::size_t n, const char* field) const
    {
        // Comparing with left() instead of adding n to pos_ keeps a huge n taken from a file from
        // overflowing the check.
        if (n > left())
            fail(std::string("the file ends inside ") + field);
    }
    std::uint32_t u32(const char* field)
    {
        need(4, field);
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | data_[pos_++];
        return v;
    }
    float f32(const char* field)
    {
        const std::uint32_t u = u32(field);
        float v = 0.0f;
        std::memcpy(&v, &u, 4);
        return v;
    }
    std::string name()
    {
        need(kNameBytes, "the program name");
        const char* p = reinterpret_cast<const char*>(data_ + pos_);
        pos_ += kNameBytes;
        // strnlen stops at the field's end, so a name that fills all 28 bytes without a terminator
        // is still read within bounds.
        return std::string(p, strnlen(p, kNameBytes));
    }
    void skip(std::size_t n, const char* field)
    {
        need(n, field);
        pos_ += n;
    }
    std::vector<std::uint8_t> take(std::size_t n, const char* field)
    {
        need(n, field);
        std::vector<std::uint8_t> v(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return v;
    }
    // A sub-reader over the next n bytes.
    Reader sub(std::size_t n, const char* field)
    {
        need(n, field);
        // The new reader treats n as its whole size, so checkHeader can measure a program inside a
        // bank by its own length. This reader moves on past it.
        Reader r(data_ + pos_, n, what_);
        pos_ += n;
        return r;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string what_;
};

// Makes an ID printable for error messages, top byte first. Bytes that cannot be printed stay
// dots: 0x41420043 gives "AB.C".
std::string fourCCText(std::uint32_t v)
{
    std::string s(4, '.');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(v >> (24 - 8 * i));
        if (std::isprint(c))
            s[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return s;
}

// One program as the file holds it, checked and not yet applied.
struct ProgramState {
    std::string name;
    std::vector<float> params;       // kind 'FxCk'
    std::vector<std::uint8_t> chunk; // kind 'FPCh'
    // Kept apart from the vectors because both a chunk and a parameter list may be empty.
    bool isChunk = false;
};

// The fields a preset and a bank file begin with, the size left open for
// closeSize: magic, size, kind, format version, plug-in ID and version,
// and the count (of parameters, or of programs).
void writeHeader(Writer& w, host::Plugin& plugin, std::uint32_t kind, std::uint32_t formatVersion, int count)
{
    w.u32(kFileMagic);
    w.u32(0);
    w.u32(kind);
    w.u32(formatVersion);
    w.u32(static_cast<std::uint32_t>(plugin.uniqueId()));
    w.u32(static_cast<std::uint32_t>(plugin.version()));
    // A negative count is written as 0 instead of wrapping to a huge unsigned number.
    w.u32(static_cast<std::uint32_t>(std::max(0, count)));
}

// values: the parameters to write (empty: the plug-in's current ones).
void writeProgram(Writer& w, host::Plugin& plugin, bool chunk, const std::vector<float>& values = {})
{
    // 0 in a preset file, but further on inside a bank, where closeSize must patch this program's
    // size and not the bank's.
    const std::size_t start = w.bytes.size();
    writeHeader(w, plugin, chunk ? kProgramChunk : kProgramParams, 1, plugin.numParams());
    w.name(plugin.numPrograms() > 0 ? plugin.programName() : std::string());
    if (chunk) {
        // true asks for the current program's chunk; encodeState passes false for the whole bank.
        const std::vector<std::uint8_t> data = plugin.getChunk(true);
        w.u32(static_cast<std::uint32_t>(data.size()));
        w.append(data);
    } else {
        // A non-empty values is indexed by parameter number, so it must hold at least numParams
        // entries.
        for (int i = 0; i < plugin.numParams(); ++i)
            w.f32(values.empty() ? plugin.getParameter(i) : values[static_cast<std::size_t>(i)]);
    }
    w.closeSize(start);
}

// Reads the six fields that presets and banks share and leaves r at the count, whose meaning
// depends on kind. r must span exactly one file or one program of a bank, because the size is
// compared with all that is left.
void checkHeader(Reader& r, const host::Plugin& plugin, std::uint32_t& kind)
{
    if (r.left() < 8)
        r.fail("too short for a preset or bank file");
    if (r.u32("the file's magic") != kFileMagic)
        r.fail("not a VST preset or bank file (no 'CcnK' at its start)");
    const std::uint32_t size = r.u32("the size field");
    // The counterpart of closeSize: with eight bytes read, a 100-byte file must say 92.
    if (size != r.left())
        r.fail("its size field says " + std::to_string(size) + " bytes follow, but " +
               std::to_string(r.left()) + " do (truncated or damaged)");
    kind = r.u32("the kind field");
    if (kind != kProgramParams && kind != kProgramChunk && kind != kBankParams && kind != kBankChunk)
        r.fail("unknown kind '" + fourCCText(kind) + "' (FxCk, FPCh, FxBk or FBCh expected)");
    const std::uint32_t version = r.u32("the format version");
    // Either version is accepted with any kind; the writer uses 1 for programs and 2 for banks.
    if (version < 1 || version > 2)
        r.fail("unsupported format version " + std::to_string(version));
    const std::uint32_t id = r.u32("the plug-in ID");
    if (id != static_cast<std::uint32_t>(plugin.uniqueId()))
        r.fail("it is for the plug-in with ID '" + fourCCText(id) + "', not '" +
               fourCCText(static_cast<std::uint32_t>(plugin.uniqueId())) + "'");
    // Read only to move past it: a state saved by a different plug-in version is accepted.
    r.u32("the plug-in version");
}

// A chunk as the rest of a file: its size, then exactly that many bytes.
std::vector<std::uint8_t> readChunk(Reader& r, const host::Plugin& plugin)
{
    if (!plugin.programChunks())
        r.fail("it holds a chunk, and the plug-in keeps no chunks");
    const std::uint32_t size = r.u32("the chunk size");
    if (size != r.left())
        r.fail("its chunk size says " + std::to_string(size) + " bytes, but " + std::to_string(r.left()) +
               " follow");
    return r.take(size, "the chunk");
}

// The body of a program after its header's common fields.
ProgramState readProgramBody(Reader& r, const host::Plugin& plugin, std::uint32_t kind)
{
    ProgramState s;
    // Compared with the plug-in only for parameter lists; a chunk returns before that check.
    const std::uint32_t count = r.u32("the parameter count");
    s.name = r.name();
    if (kind == kProgramChunk) {
        s.chunk = readChunk(r, plugin);
        s.isChunk = true;
        return s;
    }
    if (count != static_cast<std::uint32_t>(std::max(0, plugin.numParams())))
        r.fail("it holds " + std::to_string(count) + " parameters; the plug-in has " +
               std::to_string(plugin.numParams()));
    // With this settled, the loop cannot run out of bytes or leave some over: 3 parameters need
    // exactly 12.
    if (r.left() != 4 * static_cast<std::size_t>(count))
        r.fail("its parameter values take " + std::to_string(r.left()) + " bytes, not " +
               std::to_string(4 * static_cast<std::size_t>(count)));
    for (std::uint32_t i = 0; i < count; ++i) {
        const float v = r.f32("the parameter values");
        // NaN passes both range comparisons, so isfinite is what catches it.
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f)
            r.fail("parameter " + std::to_string(i) + " holds " + std::to_string(v) +
                   ", not a normalized value from 0 to 1");
        s.params.push_back(v);
    }
    return s;
}

// Works on the program currently selected in the plug-in, so a bank load must select the target
// first. The parameter count was already matched in readProgramBody.
void applyProgram(host::Plugin& plugin, const ProgramState& s)
{
    if (s.isChunk) {
        plugin.setChunk(s.chunk, true);
    } else {
        for (std::size_t i = 0; i < s.params.size(); ++i)
            plugin.setParameter(static_cast<int>(i), s.params[i]);
    }
    // Comes last so that the file's name field wins over a name that setting the chunk may have
    // brought along.
    if (plugin.numPrograms() > 0)
        plugin.setProgramName(s.name);
}

} // namespace

// Goes by the extension alone, ignoring case: "Lead.FXP" is a program. Only saving uses it here;
// loading trusts the kind in the header.
StateKind stateKindOf(const std::string& path)
{
    std::string ext = fs::path(path).extension().string();
    // A plain char may be negative for non-ASCII bytes, which tolower does not accept, hence the
    // cast.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".fxp")
        return StateKind::Program;
    if (ext == ".fxb")
        return StateKind::Bank;
    throw usageError("'" + path + "' is neither a .fxp (program) nor a .fxb (bank) file name");
}

// Builds the complete file in memory. A bank of parameter lists can only be read by selecting one
// program after another, so the plug-in is changed on the way and its current program, with its
// values and name, is put back at the end.
std::vector<std::uint8_t> encodeState(host::Plugin& plugin, StateKind kind)
{
    const bool chunk = plugin.programChunks();
    Writer w;
    if (kind == StateKind::Program) {
        writeProgram(w, plugin, chunk);
        return w.bytes;
    }
    const int current = std::max(0, plugin.program());
    writeHeader(w, plugin, chunk ? kBankChunk : kBankParams, 2, plugin.numPrograms());
    w.u32(static_cast<std::uint32_t>(current));
    w.zeros(124);
    if (chunk) {
        const std::vector<std::uint8_t> data = plugin.getChunk(false);
        w.u32(static_cast<std::uint32_t>(data.size()));
        w.append(data);
    } else {
        // Switching programs may reset the current one's unsaved edits in
        // some plug-ins: its values are taken first and put back after.
        std::vector<float> edited;
        for (int i = 0; i < plugin.numParams(); ++i)
            edited.push_back(plugin.getParameter(i));
        const std::string editedName = plugin.programName();
        for (int p = 0; p < plugin.numPrograms(); ++p) {
            if (p == current) {
                // With current = 2, program 1 is still selected here; with current = 0 no switch
                // is needed. The right one must be selected because writeProgram takes the name
                // from it.
                if (plugin.program() != current)
                    plugin.setProgram(current);
                for (int i = 0; i < plugin.numParams(); ++i)
                    plugin.setParameter(i, edited[static_cast<std::size_t>(i)]);
                writeProgram(w, plugin, false, edited);
                continue;
            }
            plugin.setProgram(p);
            writeProgram(w, plugin, false);
        }
        if (plugin.numPrograms() > 0) {
            // The loop may end on a different program, and the setters below act on the selected
            // one.
            plugin.setProgram(current);
            for (int i = 0; i < plugin.numParams(); ++i)
                plugin.setParameter(i, edited[static_cast<std::size_t>(i)]);
            plugin.setProgramName(editedName);
        }
    }
    // Patches the bank's own size; the programs inside have already closed theirs.
    w.closeSize(0);
    return w.bytes;
}

// Follows the kind in the header, not the file name. A preset goes into the selected program,
// while a parameter bank fills the programs from 0 upward and then selects one.
void applyState(host::Plugin& plugin, const std::vector<std::uint8_t>& bytes, const std::string& what)
{
    Reader r(bytes.data(), bytes.size(), what);
    std::uint32_t kind = 0;
    checkHeader(r, plugin, kind);
    if (kind == kProgramParams || kind == kProgramChunk) {
        applyProgram(plugin, readProgramBody(r, plugin, kind));
        return;
    }

    const std::uint32_t count = r.u32("the program count");
    const std::uint32_t current = r.u32("the current program");
    r.skip(124, "the reserved bytes");
    // Fewer programs are accepted: a parameter bank of 3 loaded into a plug-in with 8 sets
    // programs 0 to 2 and does not write to the rest.
    if (count > static_cast<std::uint32_t>(std::max(0, plugin.numPrograms())))
        r.fail("it holds " + std::to_string(count) + " programs; the plug-in has " +
               std::to_string(plugin.numPrograms()));
    if (kind == kBankChunk) {
        plugin.setChunk(readChunk(r, plugin), false);
    } else {
        std::vector<ProgramState> programs;
        for (std::uint32_t p = 0; p < count; ++p) {
            // Each program is a preset of its own, header and size included.
            Reader head = r;
            // The copy peeks at the magic and size without moving r, because the sub-reader has to
            // include those eight bytes.
            head.u32("a program's magic");
            const std::uint32_t size = head.u32("a program's size");
            // A size of 92 means 100 bytes in all. The minimum keeps an oversized claim inside the
            // bank, and checkHeader then reports the mismatch.
            Reader one =
                r.sub(std::min<std::size_t>(r.left(), 8 + static_cast<std::size_t>(size)), "a program");
            std::uint32_t programKind = 0;
            checkHeader(one, plugin, programKind);
            // checkHeader lets all four kinds through, so chunk programs and nested banks are
            // turned away here.
            if (programKind != kProgramParams)
                one.fail("program " + std::to_string(p) + " of the bank is not a parameter list");
            programs.push_back(readProgramBody(one, plugin, programKind));
        }
        if (r.left() != 0)
            r.fail(std::to_string(r.left()) + " bytes follow the last program");
        // A second pass, so that an error in a late program is found before the first one is
        // applied.
        for (std::uint32_t p = 0; p < count; ++p) {
            plugin.setProgram(static_cast<int>(p));
            applyProgram(plugin, programs[p]);
        }
        // The current program last, its values again after the switch.
        if (count > 0) {
            // A number out of range falls back to the first program: with 4 programs, 7 selects 0.
            const std::uint32_t shown = current < count ? current : 0;
            plugin.setProgram(static_cast<int>(shown));
            applyProgram(plugin, programs[shown]);
        }
        return;
    }
    // Reached for chunk banks only. Selecting after setChunk lets the file's current program
    // decide.
    if (plugin.numPrograms() > 0)
        plugin.setProgram(current < count ? static_cast<int>(current) : 0);
}

// The extension check and the encoding come before any file is touched, so a failure there leaves
// the disk as it was.
void saveStateFile(host::Plugin& plugin, const std::string& path)
{
    const StateKind kind = stateKindOf(path);
    const std::vector<std::uint8_t> bytes = encodeState(plugin, kind);
    if (const std::string problem = writeProblem(path); !problem.empty())
        throw CliError("cannot write '" + path + "': " + problem);
    std::error_code ec;
    const fs::path p(path);
    // "." + name trips a false -Wrestrict in GCC 12.
    std::string name(1, '.');
    name += p.filename().string();
    name += ".part";
    // In the target's own directory, so that the rename does not cross file systems: dir/a.fxp
    // goes through dir/.a.fxp.part.
    const std::string temp = (p.parent_path() / name).string();
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f)
            throw CliError("cannot write '" + path + "': " + systemReason(errno));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the stream's state before the rename
        // replaces the target.
        f.close();
        if (!f) {
            std::remove(temp.c_str());
            throw CliError("cannot write '" + path + "': the write failed");
        }
    }
    // The overload with ec does not throw on a failed rename, which leaves the chance to remove
    // the temporary file and report a CliError.
    fs::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw CliError("cannot write '" + path + "': " + systemReason(ec));
    }
}

void loadStateFile(host::Plugin& plugin, const std::string& path)
{
    if (const std::string problem = readProblem(path, true); !problem.empty())
        throw CliError("cannot load '" + path + "': " + problem);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // On failure file_size returns the largest possible value, so ec is asked first for the real
    // reason.
    if (ec || size > kLargestFile)
        throw CliError("cannot load '" + path + "': " + (ec ? systemReason(ec) : std::string("too large")));
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw CliError("cannot load '" + path + "': " + systemReason(errno));
    // Without the extra parentheses this would declare a function instead of a vector.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                          std::istreambuf_iterator<char>());
    applyState(plugin, bytes, path);
}

// A quick look at the first 20 bytes, false for a file that cannot be opened or is shorter. True
// does not mean that loadStateFile will accept it, since size, kind and format version are not
// compared.
bool stateFileIsFor(const host::Plugin& plugin, const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::uint8_t head[20] = {};
    if (!f.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    auto word = [&](int at) {
        // Widened before shifting, because a byte of 0x80 or more moved up by 24 would reach the
        // sign bit of an int.
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | head[at + 3];
    };
    return word(0) == kFileMagic && word(16) == static_cast<std::uint32_t>(plugin.uniqueId());
}

} // namespace cli
