// A colour: red, green, blue and alpha bytes (alpha 255 opaque), straight
// (not premultiplied). An aggregate: CColor c = {255, 0, 0, 255};
#pragma once

#include <ostream>

namespace VSTGUI {

struct CColor {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 255;

    bool operator==(const CColor& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const CColor& o) const { return !(*this == o); }
};

// "(red, green, blue, alpha)", for logs and test failures.
inline std::ostream& operator<<(std::ostream& out, const CColor& c)
{
    return out << '(' << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", " << int(c.alpha)
               << ')';
}

inline constexpr CColor kTransparentCColor = {255, 255, 255, 0};
inline constexpr CColor kBlackCColor = {0, 0, 0, 255};
inline constexpr CColor kWhiteCColor = {255, 255, 255, 255};
inline constexpr CColor kGreyCColor = {127, 127, 127, 255};
inline constexpr CColor kRedCColor = {255, 0, 0, 255};
inline constexpr CColor kGreenCColor = {0, 255, 0, 255};
inline constexpr CColor kBlueCColor = {0, 0, 255, 255};
inline constexpr CColor kYellowCColor = {255, 255, 0, 255};
inline constexpr CColor kCyanCColor = {0, 255, 255, 255};
inline constexpr CColor kMagentaCColor = {255, 0, 255, 255};

} // namespace VSTGUI
