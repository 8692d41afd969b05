/*
 * Keeps bitmaps in a dense array indexed by id minus the smallest listed id, so a lookup is one
 * subtraction and a range check. build() first empties the table through release(), then fills it.
 * The table holds one reference on each bitmap, given up in release(), so callers of get() borrow
 * the pointer.
 */
#include "editor/BitmapTable.h"

#include "gui/CBitmap.h"

#include <algorithm>
#include <vector>

void BitmapTable::build(const std::int32_t* list, int n, int background, bool alpha,
                        const std::int32_t* highIds)
{
    release();
    // Set before the early return, so an empty table still reports its default id.
    defaultId = background;
    if (list == nullptr || n <= 0)
        return;

    auto highIdOf = [&](std::int32_t id) {
        if (highIds)
            for (int i = 0; i < n; ++i)
                if (list[i] == id)
                    return highIds[i];
        return -1;
    };
    std::vector<std::int32_t> sorted(list, list + n);
    std::sort(sorted.begin(), sorted.end());
    // Negative ids name no resource; they cannot be looked up.
    sorted.erase(sorted.begin(), std::lower_bound(sorted.begin(), sorted.end(), 0));
    if (sorted.empty())
        return;

    firstId = sorted.front();
    count = sorted.back() - sorted.front() + 1;
    // Ids 104, 101, 104 give firstId 101 and count 4: slots 0 and 3 are filled, 1 and 2 stay
    // holes.
    ids.assign(static_cast<std::size_t>(count), -1);
    bitmaps.assign(static_cast<std::size_t>(count), nullptr);
    for (std::int32_t id : sorted) {
        const int slot = id - firstId;
        if (bitmaps[slot] != nullptr)
            continue; // listed twice
        ids[slot] = id;
        bitmaps[slot] = new VSTGUI::CBitmap(VSTGUI::CResourceDescription(id));
        bitmaps[slot]->setNoAlpha(!alpha);
        if (const std::int32_t high = highIdOf(id); high >= 0) {
            auto* twice = new VSTGUI::CBitmap(VSTGUI::CResourceDescription(high));
            bitmaps[slot]->setHighResolution(twice);
            twice->forget();
        }
    }
}

void BitmapTable::release()
{
    for (VSTGUI::CBitmap* bitmap : bitmaps)
        if (bitmap)
            bitmap->forget();
    bitmaps.clear();
    ids.clear();
    count = 0;
    firstId = 0;
}

VSTGUI::CBitmap* BitmapTable::get(int id) const
{
    // An empty table has count 0, so no slot passes.
    const long slot = static_cast<long>(id) - firstId;
    if (id < 0 || slot < 0 || slot >= count)
        return nullptr;
    return bitmaps[slot];
}
