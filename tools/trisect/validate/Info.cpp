// trisect validate, family info: what a host reads of a module: texts within
// the buffers hosts give and in UTF-8, counts, parameter reads within [0, 1],
// program names, and the chunk and editor flags against what the module does.
#include "tools/trisect/validate/Checks.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace cli::validate {
namespace {

// Reads back from one open instance what it tells a host about itself, and reports each check
// through the Reporter. Raw text opcodes go into buffers filled with kPattern, and written() then
// finds how far the module wrote. The later checks use the Plugin wrapper for strings, counts,
// parameter values and chunks. Each check builds a reason string that stays empty while nothing is
// wrong. The instance is shared, so programs, parameters and chunks set by one check are still in
// force for the next.
constexpr unsigned char kPattern = 0xA5;

// Bytes a text call wrote into a patterned buffer: up to and including the
// last byte changed; -1 when there is no terminator among them.
int written(const std::vector<unsigned char>& buf)
{
    // Scans the whole buffer instead of stopping at the first zero, so bytes written after a
    // terminator count too. A name copied with strncpy into 64 bytes counts as 64, because of its
    // zero padding.
    int last = -1;
    for (std::size_t i = 0; i < buf.size(); ++i)
        if (buf[i] != kPattern)
            last = static_cast<int>(i);
    // An untouched buffer counts as 0 bytes, so a module that ignores the opcode passes the limit
    // test.
    if (last < 0)
        return 0;
    // "Gain" with its zero changes bytes 0 to 4, so last is 4 and the result is 5. Without the
    // zero, last is 3, the byte there is 'n', and the result is -1.
    return buf[static_cast<std::size_t>(last)] == 0 ? last + 1 : -1;
}

} // namespace

void familyInfo(Context& c, Reporter& r)
{
    // Never resumed in this function, so everything below is asked of a suspended instance.
    auto p = open(c);
    if (r.begin("info.texts_within_buffers")) {
        struct Text {
            vst::int32 opcode;
            const char* what;
            int limit; // bytes with the terminator
            int count; // indices
        };
        // At most 128 programs are visited, which bounds the time spent on modules with large
        // banks. A count of zero or less makes the loops over it do nothing.
        const int params = p->numParams(), programs = std::min(p->numPrograms(), 128);
        // Parameter texts: hosts give 64 bytes (kVstMaxParamStrLen is 8,
        // which no host relies on).
        const Text texts[] = {
            {vst::effGetParamName, "parameter name", 64, params},
            {vst::effGetParamLabel, "parameter label", 64, params},
            {vst::effGetParamDisplay, "parameter display", 64, params},
            {vst::effGetProgramNameIndexed, "program name", vst::kVstMaxProgNameLen + 1, programs},
            {vst::effGetEffectName, "effect name", vst::kVstMaxEffectNameLen + 1, 1},
            {vst::effGetVendorString, "vendor string", vst::kVstMaxVendorStrLen + 1, 1},
            {vst::effGetProductString, "product string", vst::kVstMaxProductStrLen + 1, 1},
        };
        std::string bad, longest;
        for (const auto& t : texts) {
            int most = 0;
            for (int i = 0; i < t.count && bad.empty(); ++i) {
                // A new pattern for every call, or bytes left by the previous text would be
                // counted again. The buffer is far larger than any limit in the table, so a text
                // that is too long can be measured instead of running over other memory.
                std::vector<unsigned char> buf(1024, kPattern);
                p->dispatch(t.opcode, i, 0, buf.data());
                const int n = written(buf);
                std::string at;
                if (t.count > 1)
                    at.append(" ").append(std::to_string(i));
                // The limit includes the terminator: 63 characters and a zero make 64 and pass, 64
                // characters and a zero make 65 and fail.
                if (n < 0 || n > t.limit)
                    bad = std::string(t.what) + at + " writes " +
                          (n < 0 ? "without a terminator" : std::to_string(n) + " bytes") + ", past the " +
                          std::to_string(t.limit) + " hosts give";
                // A result of -1 can't lower this, since it starts at 0.
                most = std::max(most, n);
            }
            if (t.count > 0)
                longest += (longest.empty() ? "" : ", ") + std::string(t.what) + " " + std::to_string(most);
            // The current program's name too.
        }
        // effGetProgramName takes no index from the table above, so it is asked once, for
        // whichever program is current.
        if (bad.empty() && programs > 0) {
            std::vector<unsigned char> buf(1024, kPattern);
            p->dispatch(vst::effGetProgramName, 0, 0, buf.data());
            const int n = written(buf);
            if (n < 0 || n > vst::kVstMaxProgNameLen + 1)
                bad = "current program name writes past 25 bytes";
        }
        r.result("info.texts_within_buffers", bad, "longest (bytes with the terminator): " + longest);
    }
    if (r.begin("info.texts_valid_utf8")) {
        std::string bad;
        for (int i = 0; i < p->numParams() && bad.empty(); ++i)
            for (const auto& s : {p->parameterName(i), p->parameterLabel(i), p->parameterDisplay(i)})
                if (!validUtf8(s))
                    bad = "parameter " + std::to_string(i) + " text is not UTF-8";
        for (int i = 0; i < std::min(p->numPrograms(), 128) && bad.empty(); ++i)
            if (!validUtf8(p->programNameIndexed(i)))
                bad = "program " + std::to_string(i) + " name is not UTF-8";
        r.result("info.texts_valid_utf8", bad, "every text is valid UTF-8");
    }
    if (r.begin("info.counts_consistent")) {
        std::string bad;
        // The order matters: the current program is compared with the count only after negative
        // counts are ruled out, and only when there are programs. A module with none isn't judged
        // on the index it answers.
        if (p->numParams() < 0 || p->numPrograms() < 0)
            bad = "negative parameter or program count";
        else if (p->numInputs() < 0 || p->numOutputs() < 0 || p->numInputs() > 64 || p->numOutputs() > 64)
            bad = "channel counts " + std::to_string(p->numInputs()) + "/" + std::to_string(p->numOutputs());
        else if (p->numPrograms() > 0 && (p->program() < 0 || p->program() >= p->numPrograms()))
            bad = "current program " + std::to_string(p->program()) + " outside the " +
                  std::to_string(p->numPrograms()) + " programs";
        r.result("info.counts_consistent", bad,
                 std::to_string(p->numParams()) + " parameters, " + std::to_string(p->numPrograms()) +
                     " programs, " + std::to_string(p->numInputs()) + " in, " +
                     std::to_string(p->numOutputs()) + " out");
    }
    if (r.begin("info.parameter_reads_in_range")) {
        std::string bad;
        auto check = [&](int i, const std::string& when) {
            const float v = p->getParameter(i);
            // Written as a negated range so that NaN fails as well: both comparisons are false for
            // it, and v < 0 || v > 1 would let it through. Only the first bad read is kept, though
            // the loops go on calling.
            if (bad.empty() && !(v >= 0.0f && v <= 1.0f)) {
                char text[64];
                // Nine significant digits tell any two floats apart. The next float above 1 prints
                // as 1.00000012, where std::to_string would show 1.000000.
                std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
                bad = "parameter " + std::to_string(i) + " reads " + text + " " + when;
            }
        };
        // Reads the values each program brings before the loop below overwrites any of them.
        for (int prog = 0; prog < std::min(p->numPrograms(), 128); ++prog) {
            p->setProgram(prog);
            for (int i = 0; i < p->numParams(); ++i)
                check(i, "in program " + std::to_string(prog));
        }
        // Both ends of the range and its middle, each read back right after it is set. Only the
        // range is judged, not whether the value comes back the same, so a stepped parameter may
        // round it. All parameters are left as set to 0.5.
        for (float v : {0.0f, 1.0f, 0.5f})
            for (int i = 0; i < p->numParams(); ++i) {
                p->setParameter(i, v);
                check(i, "after setting " + std::to_string(v));
            }
        r.result("info.parameter_reads_in_range", bad, "every normalized read within [0, 1]");
    }
    if (r.begin("info.program_names_indexed")) {
        if (p->numPrograms() < 2) {
            r.skip("info.program_names_indexed", "fewer than two programs");
        } else {
            std::string bad;
            for (int i = 0; i < std::min(p->numPrograms(), 128) && bad.empty(); ++i) {
                char buf[256] = {};
                // Here the return value is what counts, while the buffer check above ignores it
                // and looks only at the bytes. No setProgram is called, so the names must be
                // available for programs that aren't current.
                if (p->dispatch(vst::effGetProgramNameIndexed, i, -1, buf) == 0)
                    bad = "effGetProgramNameIndexed answers false for program " + std::to_string(i);
            }
            r.result("info.program_names_indexed", bad, "every program named without switching");
        }
    }
    if (r.begin("info.chunk_flag_with_working_chunks")) {
        if (!p->programChunks()) {
            r.skip("info.chunk_flag_with_working_chunks", "no effFlagsProgramChunks");
        } else {
            std::string bad;
            // Bank first, then program, each given straight back to the instance it came from. An
            // empty chunk is reported and not handed back.
            for (bool programOnly : {false, true}) {
                const auto chunk = p->getChunk(programOnly);
                const char* what = programOnly ? "program" : "bank";
                if (chunk.empty())
                    bad = std::string("effFlagsProgramChunks set but the ") + what + " chunk is empty";
                else
                    p->setChunk(chunk, programOnly);
            }
            r.result("info.chunk_flag_with_working_chunks", bad, "bank and program chunks given and taken");
        }
    }
    if (r.begin("info.editor_flag_with_rect")) {
        if (!p->hasEditor()) {
            r.skip("info.editor_flag_with_rect", "no effFlagsHasEditor");
        } else {
            // Some modules know their size only once the editor is open;
            // hosts size the window again then, so that is no failure.
            int w = 0, h = 0;
            // The size is looked at only when the call succeeds, and a zero width or height counts
            // as no size. Both outcomes pass and differ only in the note.
            const bool got = p->editGetRect(w, h) && w > 0 && h > 0;
            r.pass("info.editor_flag_with_rect",
                   got ? std::to_string(w) + "x" + std::to_string(h) + " before opening"
                       : "no size before effEditOpen (the editor itself is not opened)");
        }
    }
}

} // namespace cli::validate
