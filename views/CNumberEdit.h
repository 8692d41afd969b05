// A text field for a number in the parameter's physical units that talks to
// its listener in normalized values: setValue takes 0..1 and shows the
// physical value through its value-to-text function; getValue reads the
// text (',' taken as the decimal point) and answers 0..1 again. A finished
// edit keeps the typed number with one decimal ("-12,54" becomes "-12.5");
// an edit that leaves the text as it was, or whose text does not start with
// a number, puts the shown value back and tells nobody.
//
// The control's value holds the physical value in [vmin, vmax]. A wheel
// notch over the closed field moves it by the wheel increment of the range
// (Shift: a tenth of that), as one edit; the open field takes no wheel. A
// field beside a logarithmic knob steps on the knob's scale instead (the
// share of the knob's pointer travel). A step too fine for the text goes on
// to the next value the text shows.
//
// Editor thread only.
#pragma once

#include "gui/CTextEdit.h"

class CNumberEdit : public VSTGUI::CTextEdit {
public:
    // text may be null. No value-to-text function until one is set.
    CNumberEdit(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener, long tag, const char* text,
                VSTGUI::CBitmap* background, const long style = 0);
    CNumberEdit(const CNumberEdit& other);
    ~CNumberEdit() override;

    // The value's text (the field itself while it is open).
    void draw(VSTGUI::CDrawContext* pContext) override;
    bool isTypeOf(const char* s) const override;
    VSTGUI::CView* newCopy() const override;
    // x normalized: value = vmin + x * (vmax - vmin), clamped; the text follows.
    void setValue(float x) override;
    // Reads the text into the value (clamped) and answers it normalized.
    float getValue() const override;
    // Commits only a typed number (see above); anything else cancels.
    bool endEditing(bool accept) override;
    bool onWheel(const VSTGUI::CPoint& where, const float& distance, const long& buttons) override;
    using VSTGUI::CTextEdit::onWheel;
    // Either function replaces the other; null removes it.
    void setStringConvert(StringConvert convert) override;
    void setStringConvert(StringConvertWithData convert, void* userData) override;

    // The text's number, clamped, in physical units.
    virtual float getRealValue() const;
    // Stores v clamped and rewrites the text.
    virtual void setRealValue(float v);
    // Values above 0 only. Stored only, as are the increments.
    virtual void setCount(int n);
    virtual void setIncrements(float coarse, float fine);
    // Wheel steps on the scale of a logarithmic knob of this base over the
    // normalized value; <= 1: even steps of the value.
    void setStepLogBase(float base);
    float getStepLogBase() const { return stepLogBase; }
    // Closes an open field as Return does and takes the text's number as the
    // value, unclamped; a field whose edit was not committed keeps its value.
    virtual void commitText();
    // Limits v to [vmin, vmax] (a value that is not a number becomes vmin).
    virtual void clampValue(float& v) const;

    int getCount() const { return count; }
    float getCoarseIncrement() const { return coarseIncrement; }
    float getFineIncrement() const { return fineIncrement; }

    // The number at the start of text with ',' read as '.'; 0 when none.
    static float parseNumber(const char* text);
    // Text starts with a number as parseNumber reads it (NaN is none).
    static bool startsWithNumber(const char* text);
    // The edit filter: the typed number written with one decimal.
    static void filterEditText(char* input, char* output);

protected:
    // The text for the physical value v: a value-to-text function's, else "%2.2f".
    void valueText(float v, char* out) const;

    StringConvert numberConvert = nullptr;
    StringConvertWithData numberConvert2 = nullptr;
    void* numberUserData = nullptr;
    float coarseIncrement = 0.01f;
    float fineIncrement = 0.0015f;
    int count = 10;
    float stepLogBase = 0.0f;
};
