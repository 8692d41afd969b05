/*
 * Keeps the parameter table that two threads share without locks. A set stores the value and then
 * marks the entry; marking also raises a running count and a bit in a hint word, so a reader can
 * find changes without scanning the whole table. The take calls read an entry and clear its mark,
 * while the get and copy calls leave the mark alone. Normalized access is layered on the physical
 * calls, and larger entries keep their bytes in separately owned blocks. An entry has to be
 * defined before its range, steps or block can be used.
 */
#include "plugin/COpcodesBasis.h"

#include "vst/CopyText.h"

#include <cmath>
#include <cstring>

namespace {

// Views of a record's shared fields: both threads touch them.
std::atomic_ref<float> valueOf(ParameterRecord& r) { return std::atomic_ref<float>(r.value); }
std::atomic_ref<std::int32_t> markOf(ParameterRecord& r) { return std::atomic_ref<std::int32_t>(r.changed); }

float loadValue(const ParameterRecord& r)
{
    // atomic_ref needs a non-const object, hence the cast; the access is only a load. Relaxed
    // order is enough for the number itself, since ordering between value and mark comes from the
    // mark.
    return std::atomic_ref<float>(const_cast<float&>(r.value)).load(std::memory_order_relaxed);
}

// The acquire load pairs with the exchange in markChanged: a reader that sees the mark also sees
// the value stored before it.
std::int32_t loadMark(const ParameterRecord& r)
{
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(r.changed))
        .load(std::memory_order_acquire);
}

} // namespace

// A negative size gives an empty table. Members are initialized in the order the class declares
// them, so count must stay declared ahead of records, whose length is taken from it.
COpcodesBasis::COpcodesBasis(int count_)
    : blocks(static_cast<std::size_t>(count_ > 0 ? count_ : 0)), count(count_ > 0 ? count_ : 0),
      records(static_cast<std::size_t>(count))
{
    // No entry is marked until it is defined or set, so the count starts true at 0.
    for (ParameterRecord& r : records)
        r.changed = 0;
}

COpcodesBasis::~COpcodesBasis() = default;

void COpcodesBasis::setPhysical(int i, float v)
{
    if (!valid(i))
        return;
    // The value goes in before the mark. With the order reversed, a reader could clear the mark,
    // fetch the old value and never hear of the new one.
    valueOf(records[i]).store(v, std::memory_order_relaxed);
    if (records[i].notify)
        markChanged(i);
}

float COpcodesBasis::takePhysical(int i)
{
    if (!valid(i))
        return 0.0f;
    // Clearing comes before reading: a set that lands in between marks the entry again, so the
    // worst case is one extra look at the same value, not a missed change.
    if (records[i].notify)
        clearChanged(i);
    return valueOf(records[i]).load(std::memory_order_relaxed);
}

float COpcodesBasis::getPhysical(int i) { return valid(i) ? loadValue(records[i]) : 0.0f; }

void COpcodesBasis::setNormalized(int i, float x)
{
    if (valid(i))
        setPhysical(i, denormalize(i, x));
}

float COpcodesBasis::takeNormalized(int i) { return valid(i) ? normalize(i, takePhysical(i)) : 0.0f; }

float COpcodesBasis::getNormalized(int i) { return valid(i) ? normalize(i, getPhysical(i)) : 0.0f; }

unsigned char* COpcodesBasis::blockRange(int i, int& bytes, int offset) const
{
    if (!valid(i) || !blocks[i])
        return nullptr;
    const int size = getSize(i);
    if (bytes == 0)
        bytes = size;
    // The room left is found by subtraction because offset + bytes could overflow an int; offset
    // is already known not to exceed size. For a 64-byte block at offset 16, 48 bytes fit and 49
    // are refused, as is bytes 0, which has become 64 by now.
    if (bytes < 0 || offset < 0 || offset > size || bytes > size - offset)
        return nullptr;
    return blocks[i].get() + offset;
}

void COpcodesBasis::setData(int i, const void* src, int bytes, int offset)
{
    // blockRange takes bytes by reference, so a 0 passed in has become the entry's size by the
    // time of the copy. A refused copy sets no mark.
    unsigned char* block = src ? blockRange(i, bytes, offset) : nullptr;
    if (!block)
        return;
    std::memcpy(block, src, static_cast<std::size_t>(bytes));
    if (records[i].notify)
        markChanged(i);
}

void COpcodesBasis::takeData(int i, void* dst, int bytes, int offset)
{
    if (!valid(i))
        return;
    copyData(i, dst, bytes, offset);
    if (records[i].notify)
        clearChanged(i);
}

void COpcodesBasis::copyData(int i, void* dst, int bytes, int offset)
{
    const unsigned char* block = dst ? blockRange(i, bytes, offset) : nullptr;
    if (!block)
        return;
    std::memcpy(dst, block, static_cast<std::size_t>(bytes));
}

// The count goes up before a mark is set and down after one is cleared, so it
// never falls below the number of marks, and equals it whenever no call is
// under way: a clear that takes a mark always finds that mark's count in place.
void COpcodesBasis::markChanged(int i)
{
    if (!valid(i))
        return;
    changedCount.fetch_add(1, std::memory_order_acq_rel);
    // An entry that was already marked gives its extra count back: with 3 marks set, marking one
    // of them again goes 3, 4, 3.
    if (markOf(records[i]).exchange(1, std::memory_order_acq_rel) != 0)
        changedCount.fetch_sub(1, std::memory_order_acq_rel);
    // The hint bit is set even if the mark was already there, because a reader may have taken the
    // bit without yet clearing the mark. Entry 5 uses bit 5; entries 63 and 100 share bit 63.
    changeHint.fetch_or(changeBit(i), std::memory_order_acq_rel);
}

std::uint64_t COpcodesBasis::takeChangeHint(std::uint64_t mask)
{
    const std::uint64_t set = changeHint.load(std::memory_order_acquire) & mask;
    // Only the bits seen in the load are removed, so another bit raised in the meantime stays for
    // the next call. When nothing is set, the shared word is not written at all.
    if (set != 0)
        changeHint.fetch_and(~set, std::memory_order_acq_rel);
    return set;
}

void COpcodesBasis::clearChanged(int i)
{
    // The exchange lets just one of several competing clears see the mark, so the count drops once
    // per mark.
    if (valid(i) && markOf(records[i]).exchange(0, std::memory_order_acq_rel) != 0)
        changedCount.fetch_sub(1, std::memory_order_acq_rel);
}

void COpcodesBasis::defineParameter(int i, float defaultValue, float min, float max, float step,
                                    const char* label, const char* name, const char* friendlyName, int style,
                                    int notify, int size)
{
    ParameterRecord r;
    r.index = i;
    r.value = defaultValue;
    r.defaultValue = defaultValue;
    r.min = min;
    r.max = max;
    r.step = step;
    // Marked from the start, so the default value is reported as a change whatever notify says.
    r.changed = 1;
    // At most 62 characters each, one byte short of the fields.
    constexpr std::size_t kDefinedTextBytes = 63;
    vst::copyText(r.label, label, kDefinedTextBytes);
    vst::copyText(r.name, name, kDefinedTextBytes);
    vst::copyText(r.friendlyName, friendlyName && *friendlyName ? friendlyName : name, kDefinedTextBytes);
    r.style = style;
    r.notify = notify;
    r.size = size;
    define(r);
}

void COpcodesBasis::define(const ParameterRecord& record)
{
    const int i = record.index;
    if (!valid(i))
        return;
    // The entry is updated in place, so pointers handed out by getRecord stay valid and show the
    // new definition.
    ParameterRecord& r = records[i];
    // Field by field: value and mark are shared with the other thread.
    r.index = record.index;
    r.min = record.min;
    r.max = record.max;
    r.step = record.step;
    std::memcpy(r.name, record.name, sizeof r.name);
    std::memcpy(r.friendlyName, record.friendlyName, sizeof r.friendlyName);
    std::memcpy(r.label, record.label, sizeof r.label);
    r.style = record.style;
    r.notify = record.notify;
    r.size = record.size;
    r.nTracks = record.nTracks;
    r.defaultValue = record.defaultValue;
    r.controlIndex = record.controlIndex;
    std::memcpy(r.locale, record.locale, sizeof r.locale);
    r.utf8 = record.utf8;
    std::memcpy(r.reserved, record.reserved, sizeof r.reserved);
    valueOf(r).store(record.value, std::memory_order_relaxed);
    // The mark comes with the record; the count follows whatever mark was there.
    if (record.changed)
        markChanged(i);
    else
        clearChanged(i);

    // A block entry gets a fresh zero-filled block; an earlier one is freed.
    blocks[i].reset();
    // Sizes up to 4 get no block, and data calls on such entries find a null pointer and do
    // nothing.
    if (r.size > 4)
        blocks[i] = std::make_unique<unsigned char[]>(static_cast<std::size_t>(r.size));

    r.invRange = 1.0f / (r.max - r.min);
    // Number of steps across the range: min -60, max 0 and step 0.5 give 120. A step of 0 or less
    // gives 0 and avoids the division.
    r.steps = r.step > 0.0f ? (r.max - r.min) / r.step : 0.0f;
    // The texts were copied as whole arrays, so a terminator is forced in case the record filled a
    // field completely.
    r.name[sizeof r.name - 1] = 0;
    r.friendlyName[sizeof r.friendlyName - 1] = 0;
    r.label[sizeof r.label - 1] = 0;
}

float COpcodesBasis::normalize(int i, float v) const { return valid(i) ? toNormalized(records[i], v) : 0.0f; }

float COpcodesBasis::denormalize(int i, float x) const { return valid(i) ? toPhysical(records[i], x) : 0.0f; }

bool COpcodesBasis::isChanged(int i) const { return valid(i) && loadMark(records[i]) != 0; }

// Differs from the test for storage: an entry of size 0 counts as a block here although no block
// is allocated for it.
bool COpcodesBasis::isBlock(int i) const { return valid(i) && records[i].size != 4; }

int COpcodesBasis::getSize(int i) const { return valid(i) && records[i].size > 0 ? records[i].size : 0; }

void COpcodesBasis::setControlIndex(int i, int control)
{
    if (valid(i))
        records[i].controlIndex = control;
}

int COpcodesBasis::getControlIndex(int i) const { return valid(i) ? records[i].controlIndex : -1; }

int COpcodesBasis::getTracks(int i) const { return valid(i) ? records[i].nTracks : -1; }

int COpcodesBasis::getStyle(int i) const { return valid(i) ? records[i].style : -1; }

float COpcodesBasis::getSteps(int i) const { return valid(i) ? records[i].steps : 0.0f; }

float COpcodesBasis::getNormalizedDefault(int i) const
{
    return valid(i) ? normalize(i, records[i].defaultValue) : 0.0f;
}

void COpcodesBasis::markAllChanged()
{
    for (int i = 0; i < count; ++i)
        clearChanged(i);
    // Going through markChanged keeps the count and the hint in step with the marks. An entry that
    // does not notify ends up unmarked, even if its definition had marked it.
    for (int i = 0; i < count; ++i)
        if (records[i].notify)
            markChanged(i);
}

void COpcodesBasis::defineAll(const ParameterRecord* records_, int n, bool keepValues)
{
    if (!records_)
        return;
    const int last = n < count ? n : count;
    // k walks the given array, while the entry touched is the one each record names, so the
    // records may come in any order. A negative n applies nothing.
    for (int k = 0; k < last; ++k) {
        const ParameterRecord& given = records_[k];
        if (!keepValues) {
            define(given);
            continue;
        }
        const int i = given.index;
        if (!valid(i))
            continue;
        ParameterRecord r = given;
        r.value = takePhysical(i);
        if (!isBlock(i))
            continue;
        const int size = getSize(i);
        // The bytes are saved first because define frees the old block. The copy stays empty when
        // the entry has no block yet.
        std::vector<unsigned char> saved(size > 0 && blocks[i] ? static_cast<std::size_t>(size) : 0);
        if (!saved.empty())
            takeData(i, saved.data(), size, 0);
        define(r);
        if (!saved.empty()) {
            // The shorter of the old and new sizes is restored: going from 64 to 100 bytes keeps
            // 64 and leaves 36 zero, going from 100 to 64 keeps the first 64.
            const int keep = size < getSize(i) ? size : getSize(i);
            if (keep > 0)
                setData(i, saved.data(), keep, 0);
        }
    }
}

const ParameterRecord* COpcodesBasis::getRecord(int i) const { return valid(i) ? &records[i] : nullptr; }

void COpcodesBasis::endEditorRead()
{
    std::int16_t n = editorReadDepth.load(std::memory_order_acquire);
    // A failed exchange reloads n, so the test against 0 is repeated on the current depth. An end
    // without a matching begin therefore leaves it at 0, which a plain decrement would not.
    while (n > 0 && !editorReadDepth.compare_exchange_weak(n, static_cast<std::int16_t>(n - 1)))
        ;
}

void COpcodesBasis::endLoad()
{
    std::int16_t n = loadDepth.load(std::memory_order_acquire);
    while (n > 0 && !loadDepth.compare_exchange_weak(n, static_cast<std::int16_t>(n - 1)))
        ;
}
