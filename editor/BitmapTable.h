// The UI description's bitmaps by resource id: one slot per id from the
// smallest to the largest listed id; ids the description does not name are
// holes (id -1, no bitmap).
#pragma once

#include <cstdint>
#include <vector>

namespace VSTGUI {
class CBitmap;
}

class BitmapTable {
public:
    BitmapTable() = default;
    ~BitmapTable() { release(); }
    BitmapTable(const BitmapTable&) = delete;
    BitmapTable& operator=(const BitmapTable&) = delete;

    // Loads one bitmap per listed id (any order) from the PNG resource of that
    // id; alpha false draws them opaque. highIds (n entries or null) names
    // each one's drawing at twice the size (-1 none), which the bitmap carries
    // for scaled windows (see CBitmap). Releases what was held before.
    void build(const std::int32_t* ids, int n, int defaultId, bool alpha,
               const std::int32_t* highIds = nullptr);
    // Releases every bitmap and empties the table.
    void release();

    // The bitmap of that id; null outside the range, at a hole or for -1.
    VSTGUI::CBitmap* get(int id) const;
    // The background (the default id's bitmap), or null.
    VSTGUI::CBitmap* getDefault() const { return get(defaultId); }

    int getDefaultId() const { return defaultId; }
    int getFirstId() const { return firstId; }
    int getCount() const { return count; }
    // The id held in slot i (first id + i, or -1 for a hole).
    int getIdAt(int i) const { return i >= 0 && i < count ? ids[i] : -1; }
    bool isEmpty() const { return count == 0; }

private:
    int defaultId = -1;
    int firstId = 0;
    int count = 0;
    std::vector<std::int32_t> ids;
    std::vector<VSTGUI::CBitmap*> bitmaps; // one reference held on each
};
