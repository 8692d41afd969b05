// A point in pixels: h (= x) across, v (= y) down.
#pragma once

#include <cstdint>
#include <ostream>

namespace VSTGUI {

// Pixel coordinate: 32-bit integers, as the kit's rectangles and points are.
using CCoord = std::int32_t;

struct CRect;

struct CPoint {
    CPoint() : h(0), v(0) {}
    CPoint(CCoord h, CCoord v) : h(h), v(v) {}

    CPoint& operator()(CCoord h_, CCoord v_)
    {
        h = h_;
        v = v_;
        return *this;
    }

    bool operator==(const CPoint& o) const { return h == o.h && v == o.v; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(const CPoint& o) const { return CPoint(h + o.h, v + o.v); }
    CPoint operator-(const CPoint& o) const { return CPoint(h - o.h, v - o.v); }
    CPoint operator-() const { return CPoint(-h, -v); }
    CPoint& operator+=(const CPoint& o)
    {
        h += o.h;
        v += o.v;
        return *this;
    }
    CPoint& operator-=(const CPoint& o)
    {
        h -= o.h;
        v -= o.v;
        return *this;
    }

    CPoint& offset(CCoord x_, CCoord y_)
    {
        h += x_;
        v += y_;
        return *this;
    }
    // Inside the half-open rectangle [left, right) x [top, bottom).
    bool isInside(const CRect& r) const;

    // h and x, v and y name the same coordinate.
    union {
        CCoord h;
        CCoord x;
    };
    union {
        CCoord v;
        CCoord y;
    };
};

// "(h, v)", for logs and test failures.
inline std::ostream& operator<<(std::ostream& out, const CPoint& p)
{
    return out << '(' << p.h << ", " << p.v << ')';
}

} // namespace VSTGUI
