#pragma once

#include <memory>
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
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    bool getBuffer(int index, void** out) override
    {
        const bool ok = index == 0 && data != nullptr;
        *out = ok ? static_cast<void*>(data.get()) : nullptr;
        return ok;
    }
    bool getCount(int* out) override
    {
        *out = 1;
        return true;
    }
    void resize(int n)
    {
        data.reset();
        allocate(n);
    }

    T& operator[](int i) { return data[i]; }
    T* get() { return data.get(); }
    int size() const { return count; }

    std::unique_ptr<T[]> data; // null when the allocation failed
    int count = 0;

private:
    void allocate(int n)
    {
        count = n > 0 ? n : 0;
        if (count > 0) {
            data.reset(new (std::nothrow) T[count]());
            if (!data)
                count = 0;
        }
    }
};

} // namespace standardLib
