#pragma once

#include "dsp/CBuffer.h"

#include <new>

namespace standardLib {

// rows heap arrays of columns elements each, zeroed. A failed allocation
// frees everything and leaves rowData null.
template <class T>
class CBuffer2D : public IBuffer {
public:
    CBuffer2D(int numRows, int numColumns)
    {
        if (numRows <= 0 || numColumns < 0)
            return;
        rowData = new (std::nothrow) T*[numRows]();
        if (!rowData)
            return;
        for (int r = 0; r < numRows; ++r) {
            rowData[r] = new (std::nothrow) T[numColumns > 0 ? numColumns : 1]();
            if (!rowData[r]) {
                for (int k = 0; k < r; ++k)
                    delete[] rowData[k];
                delete[] rowData;
                rowData = nullptr;
                return;
            }
        }
        rows = numRows;
        columns = numColumns;
    }
    ~CBuffer2D() override
    {
        for (int r = 0; r < rows; ++r)
            delete[] rowData[r];
        delete[] rowData;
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
    T** get() { return rowData; }

    T** rowData = nullptr;
    int rows = 0;
    int columns = 0;
};

} // namespace standardLib
