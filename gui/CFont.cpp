#include "gui/CFont.h"

namespace VSTGUI {

CFontDesc::CFontDesc(const char* name, const CCoord& size, const long style)
    : name(name ? name : ""), size(size), style(style)
{}

namespace {

// Never freed: the predefined fonts outlive every view. The extra reference
// keeps a stray forget() from deleting them.
CFontRef predefined(const char* name, CCoord size)
{
    auto* font = new CFontDesc(name, size, kNormalFace);
    font->remember();
    return font;
}

} // namespace

const CFontRef kSystemFont = predefined("Arial", 12);
const CFontRef kNormalFontVeryBig = predefined("Arial", 18);
const CFontRef kNormalFontBig = predefined("Arial", 14);
const CFontRef kNormalFont = predefined("Arial", 12);
const CFontRef kNormalFontSmall = predefined("Arial", 11);
const CFontRef kNormalFontSmaller = predefined("Arial", 10);
const CFontRef kNormalFontVerySmall = predefined("Arial", 9);
const CFontRef kSymbolFont = predefined("Symbol", 13);

} // namespace VSTGUI
