// Font descriptions: a face name, a size in pixels (the height of the em,
// as the font's point size on a 96-dpi display) and style bits.
//
// Faces are resolved by fontconfig; "Arial" is normally served by Liberation
// Sans, which has the same metrics.
#pragma once

#include "gui/CPoint.h"
#include "gui/CReferenceCounter.h"

#include <string>

namespace VSTGUI {

enum CTxtFace {
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
    kUnderlineFace = 1 << 3,
};

class CFontDesc : public CBaseObject {
public:
    CFontDesc(const char* name = nullptr, const CCoord& size = 0, const long style = 0);

    const char* getName() const { return name.c_str(); }
    CCoord getSize() const { return size; }
    long getStyle() const { return style; }
    void setName(const char* newName) { name = newName ? newName : ""; }
    void setSize(CCoord newSize) { size = newSize; }
    void setStyle(long newStyle) { style = newStyle; }

private:
    std::string name;
    CCoord size;
    long style;
};

using CFont = CFontDesc;
using CFontRef = CFontDesc*;

// The predefined fonts; they live as long as the process (remember and
// forget on them are harmless).
extern const CFontRef kSystemFont;          // "Arial" 12
extern const CFontRef kNormalFontVeryBig;   // "Arial" 18
extern const CFontRef kNormalFontBig;       // "Arial" 14
extern const CFontRef kNormalFont;          // "Arial" 12
extern const CFontRef kNormalFontSmall;     // "Arial" 11
extern const CFontRef kNormalFontSmaller;   // "Arial" 10
extern const CFontRef kNormalFontVerySmall; // "Arial" 9, the text controls' font
extern const CFontRef kSymbolFont;          // "Symbol" 13

} // namespace VSTGUI
