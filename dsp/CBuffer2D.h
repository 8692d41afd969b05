#pragma once

#include "dsp/CBuffer.h"

#include <cstddef>
#include <memory>
#include <new>

namespace standardLib {

// rows arrays of columns elements each, zeroed, in one heap block. A failed
// allocation frees everything and leaves rowData null.
template <class T>
class CBuffer2D : public IBuffer {
public:
    CBuffer2D(int numRows, int numColumns)
    {
        if (numRows <= 0 || numColumns < 0)
            return;
        const std::size_t stride = numColumns > 0 ? static_cast<std::size_t>(numColumns) : 1;
        std::unique_ptr<T*[]> pointers(new (std::nothrow) T*[numRows]());
        if (!pointers)
            return;
        cells.reset(new (std::nothrow) T[stride * static_cast<std::size_t>(numRows)]());
        if (!cells)
            return;
        for (int r = 0; r < numRows; ++r)
            pointers[r] = cells.get() + stride * static_cast<std::size_t>(r);
        rowData = std::move(pointers);
        rows = numRows;
        columns = numColumns;
    }
    CBuffer2D(const CBuffer2D&) = delete;
    CBuffer2D& operator=(const CBuffer2D&) = delete;

    bool getBuffer(int index, void** out) override
    {
        const bool ok = index >= 0 && index < rows;
        *out = ok ? static_cast<void*>(rowData[index]) : nullptr;
        return ok;
    }
    bool getCount(int* out) override
    {
        *out = rows;
        return true;
    }
    void fill(T value)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                rowData[r][c] = value;
    }

    T* operator[](int r) { return rowData[r]; }
    T** get() { return rowData.get(); }

    std::unique_ptr<T*[]> rowData; // the start of each row; null when an allocation failed
    int rows = 0;
    int columns = 0;

private:
    std::unique_ptr<T[]> cells; // the rows one after the other
};

} // namespace standardLib
