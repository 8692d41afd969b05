#pragma once

#include <new>

namespace standardLib {

// Abstract buffer: hands out the arrays behind an object by index.
class IBuffer {
public:
    virtual ~IBuffer() = default;
    virtual bool getBuffer(int index, void** out) = 0;
    virtual bool getCount(int* out) = 0;
};

// One heap array of count elements, value-initialised (null for pointers).
template <class T>
class CBuffer : public IBuffer {
public:
    explicit CBuffer(int n) { allocate(n); }
    ~CBuffer() override { delete[] data; }
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    bool getBuffer(int index, void** out) override
    {
        const bool ok = index == 0 && data != nullptr;
        *out = ok ? static_cast<void*>(data) : nullptr;
        return ok;
    }
    bool getCount(int* out) override
    {
        *out = 1;
        return true;
    }
    void resize(int n)
    {
        delete[] data;
        data = nullptr;
        allocate(n);
    }

    T& operator[](int i) { return data[i]; }
    T* get() { return data; }
    int size() const { return count; }

    T* data = nullptr;
    int count = 0;

private:
    void allocate(int n)
    {
        count = n > 0 ? n : 0;
        if (count > 0) {
            data = new (std::nothrow) T[count]();
            if (!data)
                count = 0;
        }
    }
};

} // namespace standardLib
