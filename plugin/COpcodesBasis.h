// The parameter table: per entry its definition (range, step, default, texts,
// style), its current physical value and a changed mark.
//
// Threads: one audio thread and one user-interface thread share the table
// without locks. Values and changed marks are read and written atomically
// (each value is one 32-bit float, so a reader sees the old or the new one);
// the counters and flags below are atomics. Definitions (define, defineAll)
// happen on the user-interface thread while no processing reads the entry's
// range. Data blocks (entries whose size is not 4) are not synchronised.
#pragma once

#include "description/ParameterRecord.h"
#include "description/ParameterTable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class COpcodesBasis : public ParameterTable {
public:
    explicit COpcodesBasis(int count);
    ~COpcodesBasis() override;
    COpcodesBasis(const COpcodesBasis&) = delete;
    COpcodesBasis& operator=(const COpcodesBasis&) = delete;

    // Indices outside 0..count-1 are ignored; such reads answer 0.
    // Physical values: any thread.
    virtual void setPhysical(int i, float v);
    // Answers the value and clears the changed mark (when the entry notifies).
    virtual float takePhysical(int i);
    virtual float getPhysical(int i);
    // Normalized values, 0..1, mapped through the entry's range and step.
    virtual void setNormalized(int i, float x);
    virtual float takeNormalized(int i);
    virtual float getNormalized(int i);
    // Data blocks; bytes 0 means the entry's size. Copies that do not fit the
    // block at that offset are ignored.
    virtual void setData(int i, const void* src, int bytes, int offset);
    virtual void takeData(int i, void* dst, int bytes, int offset);
    virtual void copyData(int i, void* dst, int bytes, int offset);
    virtual void markChanged(int i);
    virtual void clearChanged(int i);
    // Builds a record from the arguments (texts cut to 62 characters; null or
    // empty friendlyName means name) and defines it.
    virtual void defineParameter(int i, float defaultValue, float min, float max, float step,
                                 const char* label, const char* name, const char* friendlyName, int style,
                                 int notify, int size);
    // Copies the record into the entry its index names, its changed mark
    // included (the count follows); a record whose index lies outside the
    // table is ignored. User-interface thread.
    virtual void define(const ParameterRecord& record);

    // v physical, x normalized: x = (v - min) / (max - min); denormalize
    // quantizes to the entry's step and does not clamp.
    float normalize(int i, float v) const;
    float denormalize(int i, float x) const;
    bool isChanged(int i) const;
    bool isBlock(int i) const;
    int getSize(int i) const;
    void setControlIndex(int i, int control);
    int getControlIndex(int i) const;
    int getTracks(int i) const; // -1 outside the table
    int getStyle(int i) const;  // -1 outside the table
    float getSteps(int i) const;
    float getNormalizedDefault(int i) const;
    // Clears every mark, then marks every entry that notifies.
    void markAllChanged();
    // Applies the first min(n, count) records at their own indices. keepValues:
    // a 4-byte entry keeps definition and value (its mark is cleared); a block
    // entry is redefined keeping (and re-marking) its data.
    void defineAll(const ParameterRecord* records, int n, bool keepValues) override;

    // The entry's record (definition and texts); null outside the table. The
    // value and changed fields are read with getPhysical and isChanged.
    const ParameterRecord* getRecord(int i) const;
    int getCount() const { return count; }

    // Number of changed marks set, after any sequence of calls (while calls
    // are under way on other threads it may count more, never fewer); 0
    // means nothing to apply. A fresh table has no marks.
    int getChangedCount() const { return changedCount.load(std::memory_order_acquire); }

    // Bit of entry i in the change hint: i itself below 63, 63 for the rest.
    static constexpr std::uint64_t changeBit(int i)
    {
        return std::uint64_t{1} << (i < 63 ? (i > 0 ? i : 0) : 63);
    }
    // The hint bits of mask that are set, cleared on the way; 0 means no entry
    // of mask was marked since the last call. A mark is set before its bit, so
    // the marks read after this call include every mark whose bit it took; a
    // bit may be set with no mark behind it. One reader.
    std::uint64_t takeChangeHint(std::uint64_t mask);

    // Set by the editor's idle pass, cleared by the plug-in once it has read
    // the meters.
    bool getMeterRequest() const { return meterRequest.load(std::memory_order_acquire); }
    void setMeterRequest(bool on) { meterRequest.store(on, std::memory_order_release); }

    // Above 0 while the editor's idle pass reads the table.
    int getEditorReadDepth() const { return editorReadDepth.load(std::memory_order_acquire); }
    void beginEditorRead() { editorReadDepth.fetch_add(1, std::memory_order_acq_rel); }
    void endEditorRead();

    // Above 0 while a stored program is being applied.
    int getLoadDepth() const { return loadDepth.load(std::memory_order_acquire); }
    void beginLoad() { loadDepth.fetch_add(1, std::memory_order_acq_rel); }
    void endLoad();

protected:
    bool valid(int i) const { return i >= 0 && i < count; }
    // Entry i's data block when bytes (0: the whole block) at offset lie
    // inside it, else null; bytes becomes the count to copy.
    unsigned char* blockRange(int i, int& bytes, int offset) const;

    std::vector<std::unique_ptr<unsigned char[]>> blocks; // data block per block entry, else null
    int count = 0;
    std::atomic<int> changedCount{0};
    std::atomic<std::uint64_t> changeHint{~std::uint64_t{0}}; // the first pass looks at every entry
    std::atomic<bool> meterRequest{true};
    std::atomic<std::int16_t> editorReadDepth{0};
    std::atomic<std::int16_t> loadDepth{0};
    std::vector<ParameterRecord> records; // count of them
};
