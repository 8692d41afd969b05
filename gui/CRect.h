// A rectangle in pixels: left and top inside, right and bottom just outside
// (a rectangle (0, 0, 10, 5) covers pixels 0..9 across and 0..4 down).
#pragma once

#include "gui/CPoint.h"

#include <algorithm>

namespace VSTGUI {

struct CRect {
    CRect() : left(0), top(0), right(0), bottom(0) {}
    CRect(CCoord left, CCoord top, CCoord right, CCoord bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {}
    // From an origin and a size (h = width, v = height).
    CRect(const CPoint& origin, const CPoint& size)
        : left(origin.h), top(origin.v), right(origin.h + size.h), bottom(origin.v + size.v)
    {}

    CRect& operator()(CCoord l, CCoord t, CCoord r, CCoord b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }

    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }

    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    CCoord getWidth() const { return right - left; }
    CCoord getHeight() const { return bottom - top; }
    void setWidth(CCoord w) { right = left + w; }
    void setHeight(CCoord h) { bottom = top + h; }

    CPoint getTopLeft() const { return CPoint(left, top); }
    CPoint getTopRight() const { return CPoint(right, top); }
    CPoint getBottomLeft() const { return CPoint(left, bottom); }
    CPoint getBottomRight() const { return CPoint(right, bottom); }
    CPoint getCenter() const { return CPoint(left + width() / 2, top + height() / 2); }
    CPoint getSize() const { return CPoint(width(), height()); }
    void setTopLeft(const CPoint& p)
    {
        left = p.h;
        top = p.v;
    }
    void setBottomRight(const CPoint& p)
    {
        right = p.h;
        bottom = p.v;
    }

    CRect& offset(CCoord x_, CCoord y_)
    {
        left += x_;
        right += x_;
        top += y_;
        bottom += y_;
        return *this;
    }
    CRect& offset(const CPoint& p) { return offset(p.h, p.v); }
    CRect& inset(CCoord dx, CCoord dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    // Moves the rectangle so that its top-left corner is (x, y); keeps the size.
    CRect& moveTo(CCoord x_, CCoord y_)
    {
        const CCoord w = width(), h = height();
        left = x_;
        top = y_;
        right = x_ + w;
        bottom = y_ + h;
        return *this;
    }
    CRect& moveTo(const CPoint& p) { return moveTo(p.h, p.v); }

    // Puts left <= right and top <= bottom.
    CRect& normalize()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        return *this;
    }

    bool isEmpty() const { return right <= left || bottom <= top; }
    bool pointInside(const CPoint& p) const
    {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    bool rectOverlap(const CRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // Intersection with o (empty, at the corner, when they do not overlap).
    CRect& bound(const CRect& o)
    {
        left = std::max(left, o.left);
        top = std::max(top, o.top);
        right = std::max(left, std::min(right, o.right));
        bottom = std::max(top, std::min(bottom, o.bottom));
        return *this;
    }
    // Smallest rectangle holding both; an empty rectangle counts as none.
    CRect& unite(const CRect& o)
    {
        if (o.isEmpty())
            return *this;
        if (isEmpty())
            return *this = o;
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
        return *this;
    }

    // left = x, top = y, right = x2, bottom = y2.
    union {
        CCoord left;
        CCoord x;
    };
    union {
        CCoord top;
        CCoord y;
    };
    union {
        CCoord right;
        CCoord x2;
    };
    union {
        CCoord bottom;
        CCoord y2;
    };
};

inline bool CPoint::isInside(const CRect& r) const { return r.pointInside(*this); }

// "(left, top, right, bottom)", for logs and test failures.
inline std::ostream& operator<<(std::ostream& out, const CRect& r)
{
    return out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

} // namespace VSTGUI
