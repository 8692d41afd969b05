// A control that shows its value as text: through a value-to-text function
// (with or without user data), else as "%2.2f". Draws its background bitmap
// (from the back offset), or a filled background with a frame, then the text
// in the font and font colour, aligned as set. Style bits: CControlStyles.h.
//
// Text buffers handed to the functions hold kTextSize bytes (zero included).
#pragma once

#include "gui/CControl.h"
#include "gui/CControlStyles.h"
#include "gui/CFont.h"

namespace VSTGUI {

class CParamDisplay : public CControl {
public:
    static constexpr int kTextSize = 256;

    using StringConvert = void (*)(float value, char* string);
    using StringConvertWithData = void (*)(float value, char* string, void* userData);
    using String2FloatConvert = void (*)(char* string, float& output);

    CParamDisplay(const CRect& size, CBitmap* background = nullptr, const long style = 0);
    CParamDisplay(const CParamDisplay& other);
    ~CParamDisplay() override;

    void draw(CDrawContext* pContext) override;

    // The display remembers the font (null: the 9-pixel text font).
    virtual void setFont(CFontRef fontID);
    virtual CFontRef getFont() const { return fontID; }
    virtual void setFontColor(CColor color)
    {
        fontColor = color;
        setDirty();
    }
    virtual CColor getFontColor() const { return fontColor; }
    virtual void setBackColor(CColor color)
    {
        backColor = color;
        setDirty();
    }
    virtual CColor getBackColor() const { return backColor; }
    virtual void setFrameColor(CColor color)
    {
        frameColor = color;
        setDirty();
    }
    virtual CColor getFrameColor() const { return frameColor; }
    virtual void setShadowColor(CColor color)
    {
        shadowColor = color;
        setDirty();
    }
    virtual CColor getShadowColor() const { return shadowColor; }
    virtual void setHoriAlign(CHoriTxtAlign hAlign)
    {
        horiTxtAlign = hAlign;
        setDirty();
    }
    virtual CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }

    // Either function replaces the other; null removes it.
    virtual void setStringConvert(StringConvert convert);
    virtual void setStringConvert(StringConvertWithData convert, void* userData);
    virtual void setString2FloatConvert(String2FloatConvert convert) { string2FloatConvert = convert; }
    void* getUserData() const { return userData; }

    virtual void setStyle(long val)
    {
        style = val;
        setDirty();
    }
    virtual long getStyle() const { return style; }
    // Text drawn over the background (true, the default) or on a box of the
    // back colour.
    virtual void setTextTransparency(bool val)
    {
        bTextTransparencyEnabled = val;
        setDirty();
    }
    virtual bool getTextTransparency() const { return bTextTransparencyEnabled; }

    // The text for value as draw() shows it (kTextSize bytes at string).
    virtual void valueToText(float val, char* string) const;

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CParamDisplay(*this); }

protected:
    // Background (newBack, else the background bitmap, else the back colour
    // and frame), 3-D frame and the text, by the style bits.
    void drawText(CDrawContext* pContext, const char* string, CBitmap* newBack = nullptr);
    void drawBackground(CDrawContext* pContext, CBitmap* newBack = nullptr);

    StringConvert stringConvert = nullptr;
    StringConvertWithData stringConvert2 = nullptr;
    String2FloatConvert string2FloatConvert = nullptr;
    void* userData = nullptr;

    CHoriTxtAlign horiTxtAlign = kCenterText;
    long style;
    CFontRef fontID = nullptr;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = kRedCColor;
    bool bTextTransparencyEnabled = true;
};

} // namespace VSTGUI
