// Parameter access, texts, stored programs and chunks of CPluginBasis.
#include "plugin/CPluginBasis.h"

#include "description/TypedNumber.h"
#include "resources/FactoryBank.h"
#include "vst/AudioEffect.h"
#include "vst/CopyText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void writeBig(unsigned char* p, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    p[0] = static_cast<unsigned char>(bits >> 24);
    p[1] = static_cast<unsigned char>(bits >> 16);
    p[2] = static_cast<unsigned char>(bits >> 8);
    p[3] = static_cast<unsigned char>(bits);
}

// Reverses writeBig. Any four bytes are accepted, so the result can be NaN or infinite and the
// caller has to check it.
float readBig(const unsigned char* p)
{
    const std::uint32_t bits =
        (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// The value of one hex digit in either case ('b' gives 11), or -1 for any other character, which
// makes loadFactoryBank give up.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Copies the terminated text src (at most srcBytes read) into dst (bytes
// long) as valid UTF-8: each byte that starts no well-formed sequence becomes
// '?', and a cut falls between whole code points.
void copyValidUtf8(char* dst, const char* src, int srcBytes, int bytes)
{
    if (!dst || bytes <= 0)
        return;
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    int in = 0;
    int out = 0;
    while (in < srcBytes && s[in] != 0) {
        const int length =
            static_cast<int>(vst::utf8SequenceLength(s + in, static_cast<std::size_t>(srcBytes - in)));
        const int written = length > 0 ? length : 1;
        // One byte stays reserved for the terminator. With bytes = 4 and two already written, a
        // two-byte sequence would need 2 + 2 > 3, so it is dropped whole.
        if (out + written > bytes - 1)
            break;
        if (length > 0)
            std::memcpy(dst + out, s + in, static_cast<std::size_t>(length));
        else
            dst[out] = '?';
        out += written;
        in += written;
    }
    dst[out] = 0;
}

} // namespace

// Entries below numMappedParams take a normalized value, the ones from there on a physical value.
// A NaN or infinity is dropped before it can reach the table.
void CPluginBasis::setParameter(vst::int32 index, float value)
{
    if (!opcodes || index < 0 || index >= opcodes->getCount() || !std::isfinite(value))
        return;
    if (index >= numMappedParams) {
        opcodes->setPhysical(index, value);
    } else {
        // A refused change returns before the table is written or the host told.
        if (!constrain(index, value))
            return;
        opcodes->setNormalized(index, value);
        // The trip to physical and back makes the host hear the value the entry really stands for,
        // not the raw one passed in.
        value = opcodes->normalize(index, opcodes->denormalize(index, value));
    }
    if (host)
        host->parameterChanged(index, value);
}

float CPluginBasis::getParameter(vst::int32 index)
{
    if (!opcodes)
        return 0.0f;
    // The step's round trip may land a hair outside 0..1; the host reads within.
    return index < numMappedParams ? std::clamp(opcodes->getNormalized(index), 0.0f, 1.0f)
                                   : opcodes->getPhysical(index);
}

void CPluginBasis::getParameterLabel(vst::int32 index, char* label)
{
    // Labels are UTF-8, which is also the host's text on this platform.
    const ParameterRecord* r = opcodes ? opcodes->getRecord(index) : nullptr;
    vst::copyText(label, r ? r->label : "", vst::kHostParamLabelBytes, vst::TextCut::WholeCodePoint);
}

void CPluginBasis::getParameterDisplay(vst::int32 index, char* text)
{
    if (!opcodes || !opcodes->getRecord(index)) {
        *text = '\0';
        return;
    }
    formatDisplay(index, opcodes->getPhysical(index), text);
}

void CPluginBasis::formatDisplay(int, float physical, char* text)
{
    std::snprintf(text, vst::kHostParamDisplayBytes, "%.2f", physical);
}

void CPluginBasis::getParameterName(vst::int32 index, char* text)
{
    const ParameterRecord* r = opcodes ? opcodes->getRecord(index) : nullptr;
    vst::copyText(text, r ? r->friendlyName : "", vst::kHostParamNameBytes, vst::TextCut::WholeCodePoint);
}

bool CPluginBasis::string2parameter(vst::int32 index, char* text)
{
    // A null text asks whether typed values are read at all.
    if (!text)
        return true;
    // Accepts a decimal comma by rewriting the caller's buffer in place: "-3,5" is read as -3.5.
    for (char* c = text; *c; ++c)
        if (*c == ',')
            *c = '.';
    const ParameterRecord* r = opcodes ? opcodes->getRecord(index) : nullptr;
    float v = 0.0f;
    if (!r || !readTypedValue(index, text, v))
        return false; // names no value: the value stays
    setTypedValue(index, v);
    return true;
}

bool CPluginBasis::readTypedValue(vst::int32, const char* text, float& physical)
{
    // "nan" parses as a number but would pass through the clamp in setTypedValue unchanged, so it
    // is refused here. "inf" is let through and ends at the range limit.
    return readTypedNumber(text, physical) && !std::isnan(physical);
}

void CPluginBasis::setTypedValue(int index, float physical)
{
    const ParameterRecord* r = opcodes ? opcodes->getRecord(index) : nullptr;
    if (!r)
        return;
    // min may be the larger end of a reversed range, hence the ordering: with min 0 and max -60, a
    // typed -80 becomes -60.
    const float v = std::clamp(physical, std::min(r->min, r->max), std::max(r->min, r->max));
    // With min equal to max there is no span to normalize over, so such an entry is written
    // physically, like the unmapped ones.
    if (index < numMappedParams && r->max != r->min)
        opcodes->setNormalized(index, opcodes->normalize(index, v));
    else
        opcodes->setPhysical(index, v);
}

// Lays all programs out in one contiguous block, each holding its values in order and then its
// name. Three 4-byte values and a 64-byte name make 76 bytes, so program 2 starts at byte 152.
// programRows holds pointers into that block, so programStorage must not be resized without
// rebuilding them.
void CPluginBasis::initPrograms()
{
    freePrograms();
    const int values = valuesPerProgram;
    programBytes = nameLength;
    for (int i = 0; i < values; ++i)
        programBytes += opcodes ? opcodes->getSize(i) : 4;

    programStorage.assign(static_cast<std::size_t>(programCount) * programBytes, 0);
    programRows.assign(static_cast<std::size_t>(programCount), std::vector<unsigned char*>(values + 1));
    for (int p = 0; p < programCount; ++p) {
        unsigned char* slot = programStorage.data() + static_cast<std::size_t>(p) * programBytes;
        for (int i = 0; i < values; ++i) {
            programRows[p][i] = slot;
            slot += opcodes ? opcodes->getSize(i) : 4;
        }
        programRows[p][nameSlot] = slot;
    }

    for (int p = 0; p < programCount; ++p) {
        // Each program starts as a copy of the table's present values.
        storeProgram(p);
        char name[32];
        std::snprintf(name, sizeof name, "Init %d", p + 1);
        vst::copyText(reinterpret_cast<char*>(programRows[p][nameSlot]), name,
                      static_cast<std::size_t>(nameLength));
    }
    // Runs after the "Init" programs are complete, because it needs the storage and leaves them in
    // place if the bank is rejected.
    loadFactoryBank();
    if (host && host->hasEditor())
        setProgram(0);
}

void CPluginBasis::freePrograms()
{
    // The rows point into the storage, so both go together; the other methods take empty rows or
    // storage as "no programs".
    programRows = {};
    programStorage = {};
}

// Copies the live table into the program's slots: plain values as big-endian normalized floats,
// blocks as raw data with their words swapped.
void CPluginBasis::storeProgram(int program)
{
    if (programRows.empty() || !opcodes || program < 0 || program >= programCount)
        return;
    for (int i = 0; i < valuesPerProgram; ++i) {
        unsigned char* slot = programRows[program][i];
        if (!opcodes->isBlock(i)) {
            writeBig(slot, opcodes->getNormalized(i)); // unclamped: a saved bank keeps its bytes
        } else {
            const int size = opcodes->getSize(i);
            opcodes->copyData(i, slot, size, 0);
            swapWords(slot, size);
        }
    }
}

// The reverse of storeProgram. Plain values go through setParameter, so constrain applies and the
// host hears of each accepted one.
void CPluginBasis::loadProgram(int program)
{
    if (programRows.empty() || !opcodes || program < 0 || program >= programCount)
        return;
    opcodes->beginLoad();
    for (int i = 0; i < valuesPerProgram; ++i) {
        const unsigned char* slot = programRows[program][i];
        if (!opcodes->isBlock(i)) {
            const float v = readBig(slot);
            if (std::isfinite(v)) // a damaged chunk leaves that entry as it was
                setParameter(i, std::clamp(v, 0.0f, 1.0f));
        } else {
            const int size = opcodes->getSize(i);
            // Swaps in a copy, since swapping the slot itself would corrupt the stored program.
            std::vector<unsigned char> data(slot, slot + size);
            swapWords(data.data(), size);
            opcodes->setData(i, data.data(), size, 0);
        }
    }
    opcodes->endLoad();
}

void CPluginBasis::loadFactoryBank()
{
    const std::size_t bankBytes = static_cast<std::size_t>(programCount) * programBytes;
    const std::size_t length = std::strlen(kFactoryBankText);
    // Two hex digits make one byte, so a text of any other length doesn't fit the present layout
    // and is ignored.
    if (bankBytes == 0 || length != 2 * bankBytes)
        return;
    // Decoding into a temporary means a bad digit halfway leaves the programs untouched.
    std::vector<unsigned char> bank(bankBytes);
    for (std::size_t b = 0; b < bankBytes; ++b) {
        const int hi = hexValue(kFactoryBankText[2 * b]);
        const int lo = hexValue(kFactoryBankText[2 * b + 1]);
        if (hi < 0 || lo < 0)
            return;
        bank[b] = static_cast<unsigned char>(hi * 16 + lo);
    }
    setChunk(bank.data(), static_cast<vst::int32>(bankBytes), false);
}

void CPluginBasis::setProgram(vst::int32 program)
{
    if (program < 0 || program >= programCount)
        return;
    // Edits live only in the table until stored, so they must be saved before loadProgram
    // overwrites it. curProgram moves last, as the save still needs the old number.
    storeProgram(curProgram);
    loadProgram(program);
    curProgram = program;
}

void CPluginBasis::setProgramName(const char* name)
{
    if (!programRows.empty() && name)
        vst::copyText(reinterpret_cast<char*>(programRows[curProgram][nameSlot]), name,
                      static_cast<std::size_t>(nameLength));
}

void CPluginBasis::getProgramName(char* name) { getProgramNameOf(name, curProgram); }

void CPluginBasis::getProgramNameOf(char* text, int program)
{
    if (programRows.empty() || program < 0 || program >= programCount) {
        *text = '\0';
        return;
    }
    // Name bytes can come from a chunk unchecked, so they are validated on the way out.
    copyValidUtf8(text, reinterpret_cast<const char*>(programRows[program][nameSlot]), nameLength,
                  vst::kHostProgramNameBytes);
}

bool CPluginBasis::getProgramNameIndexed(vst::int32 index, char* text)
{
    if (index < 0 || index >= programCount || programRows.empty())
        return false;
    getProgramNameOf(text, index);
    return true;
}

// Hands out a pointer into programStorage, not a copy. It stays good until the programs are freed
// or rebuilt, and later stores change the bytes behind it.
vst::int32 CPluginBasis::getChunk(void** data, bool isPreset)
{
    if (programStorage.empty() || !data)
        return 0;
    // Brings the current program's slot up to date, so the chunk includes edits made since it was
    // loaded.
    storeProgram(curProgram);
    unsigned char* bank = programStorage.data();
    *data = isPreset ? bank + static_cast<std::size_t>(curProgram) * programBytes : bank;
    return isPreset ? programBytes : programBytes * programCount;
}

vst::int32 CPluginBasis::setChunk(void* data, vst::int32 byteSize, bool isPreset)
{
    if (programStorage.empty() || !data)
        return 0;
    // Only an exact size is accepted: one program for a preset, which replaces the current one, or
    // all of them for a bank. Anything else changes nothing.
    if (isPreset && byteSize == programBytes)
        std::memcpy(programStorage.data() + static_cast<std::size_t>(curProgram) * programBytes, data,
                    static_cast<std::size_t>(programBytes));
    else if (!isPreset && byteSize == programBytes * programCount)
        std::memcpy(programStorage.data(), data, static_cast<std::size_t>(byteSize));
    else
        return 0;
    // A stored name is always terminated within its 64 bytes.
    for (int p = 0; p < programCount; ++p)
        programRows[p][nameSlot][nameLength - 1] = 0;
    // The table still holds the old values. Without this load, the next storeProgram(curProgram)
    // would write them over the data just received.
    loadProgram(curProgram);
    return 0;
}
