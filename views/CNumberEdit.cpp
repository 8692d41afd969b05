/*
 * Shows a physical value as text and reads it back from that text. setValue and setRealValue
 * clamp, store the value and write its text through valueText; getValue and getRealValue go the
 * other way, through parseNumber. The text is therefore the source for readers, and getValue,
 * though const, overwrites the stored value with what it parsed. Typed text has to pass
 * startsWithNumber before an edit is accepted.
 */
#include "views/CNumberEdit.h"

#include "description/TypedNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {

// How much finer a Shift wheel notch is.
constexpr float kFineFactor = 10.0f;
// A notch goes at most this many steps on to change the text.
constexpr int kMaxHiddenSteps = 1000;

// Writes v with the given decimals, whatever the process's locale.
void writeFixed(float v, int decimals, char* out, std::size_t size)
{
    // One byte is held back for the terminator; a number that does not fit leaves an empty string.
    const auto r = std::to_chars(out, out + size - 1, v, std::chars_format::fixed, decimals);
    *(r.ec == std::errc() ? r.ptr : out) = 0;
}

} // namespace

CNumberEdit::CNumberEdit(const CRect& size, CControlListener* listener, long tag, const char* txt,
                         CBitmap* background, const long style)
    : CTextEdit(size, listener, tag, txt, background, style)
{
    // The filter is static and cannot see vmin or vmax, so limiting a typed number is left to
    // getRealValue.
    setTextEditConvert(filterEditText);
}

CNumberEdit::CNumberEdit(const CNumberEdit& other) = default;

CNumberEdit::~CNumberEdit() = default;

bool CNumberEdit::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CNumberEdit") == 0) || CTextEdit::isTypeOf(s);
}

CView* CNumberEdit::newCopy() const { return new CNumberEdit(*this); }

float CNumberEdit::parseNumber(const char* text)
{
    if (!text)
        return 0.0f;
    char buffer[kTextSize];
    std::size_t n = 0;
    for (; text[n] && n < kTextSize - 1; ++n)
        buffer[n] = text[n] == ',' ? '.' : text[n];
    buffer[n] = 0;
    // What "%f" skips and accepts before the digits: white space and a plus sign.
    const char* p = buffer;
    // from_chars accepts neither leading white space nor a plus sign, so both are stepped over
    // here. "+-5" keeps its plus and reads as 0.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    if (*p == '+' && p[1] != '-')
        ++p;
    float v = 0.0f;
    const auto r = std::from_chars(p, buffer + n, v, std::chars_format::general);
    // A number too large for a float, such as 1e50, keeps its sign and becomes a huge finite value
    // that clampValue can limit.
    if (r.ec == std::errc::result_out_of_range)
        return *p == '-' ? -3.4e38f : 3.4e38f;
    return r.ec == std::errc() ? v : 0.0f;
}

bool CNumberEdit::startsWithNumber(const char* text)
{
    if (!text)
        return false;
    char buffer[kTextSize];
    std::size_t n = 0;
    for (; text[n] && n < kTextSize - 1; ++n)
        buffer[n] = text[n] == ',' ? '.' : text[n];
    buffer[n] = 0;
    float v = 0.0f;
    // parseNumber answers 0 for "0" and for "abc" alike, so accepting an edit needs this separate
    // test.
    return readTypedNumber(buffer, v) && !std::isnan(v);
}

void CNumberEdit::filterEditText(char* input, char* output)
{
    writeFixed(parseNumber(input), 1, output, kTextSize);
}

void CNumberEdit::clampValue(float& v) const
{
    if (!(v >= vmin))
        v = vmin;
    else if (v > vmax)
        v = vmax;
}

void CNumberEdit::valueText(float v, char* out) const
{
    // Starting empty gives a defined result even if the conversion function writes nothing.
    out[0] = 0;
    if (numberConvert)
        numberConvert(v, out);
    else if (numberConvert2)
        numberConvert2(v, out, numberUserData);
    else
        writeFixed(v, 2, out, kTextSize);
    out[kTextSize - 1] = 0;
}

void CNumberEdit::setValue(float x)
{
    // With a range of -60 to 0, x = 0.25 gives -60 + 0.25 * 60 = -45.
    float v = vmin + x * (vmax - vmin);
    clampValue(v);
    setRealValue(v);
}

void CNumberEdit::setRealValue(float v)
{
    clampValue(v);
    value = v;
    char t[kTextSize];
    valueText(v, t);
    setText(t);
}

float CNumberEdit::getRealValue() const
{
    // Only the precision of the text survives: 0.126 shown as "0.13" reads back as 0.13. A
    // value-to-text function must therefore begin its text with the number, in the same units.
    float v = parseNumber(getText());
    clampValue(v);
    return v;
}

float CNumberEdit::getValue() const
{
    const float v = getRealValue();
    // The number read becomes the value: the editor reads it after an edit.
    const_cast<CNumberEdit*>(this)->value = v;
    const float span = vmax - vmin;
    // An empty range answers 0 rather than dividing by zero.
    return span != 0.0f ? (v - vmin) / span : 0.0f;
}

bool CNumberEdit::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    if (!bMouseEnabled || isInlineEditing() || !size.pointInside(where))
        return false;
    const float steps = (buttons & kShift) ? distance / kFineFactor : distance;
    const float span = vmax - vmin;
    // The value n steps on, clamped.
    auto stepped = [&](int n) {
        // Each try starts from the unchanged value with n times the step, so rounding does not
        // build up over the loop.
        float v = value + n * steps * wheelInc * span;
        if (stepLogBase > 1.0f && span > 0.0f) {
            // On the warped scale of a logarithmic knob over the normalized value.
            const double b = stepLogBase;
            const double x = std::clamp((value - vmin) / span, 0.0f, 1.0f);
            // The curve is CLogKnob's for a range of 0 to 1. With base 10 and a step of 0.1, share
            // 0.5 is at position 0.74, moves to 0.84 and comes back as 0.66.
            const double p = std::log(x * (b - 1.0) + 1.0) / std::log(b) + n * steps * wheelInc;
            const double y = (std::pow(b, std::clamp(p, 0.0, 1.0)) - 1.0) / (b - 1.0);
            v = vmin + static_cast<float>(y) * span;
        }
        clampValue(v);
        return v;
    };
    // The field keeps what it shows: a step finer than the text goes on to
    // the next value the text shows.
    char shown[kTextSize];
    char next[kTextSize];
    valueText(value, shown);
    float v = value;
    // getValue parses the text, so a step the text does not show would be lost at the next read.
    // At two decimals, steps of 0.002 from 0.50 stop at n = 3, where 0.506 shows as "0.51". At an
    // end of the range the text stays the same, and no edit is made.
    for (int n = 1; n <= kMaxHiddenSteps; ++n) {
        v = stepped(n);
        valueText(v, next);
        if (std::strcmp(next, shown) != 0)
            break;
    }
    if (std::strcmp(next, shown) != 0) {
        beginEdit();
        // The text has to be new before valueChanged, since a listener calling getValue reads it.
        setRealValue(v);
        valueChanged();
        endEdit();
    }
    return true;
}

void CNumberEdit::setStepLogBase(float base)
{
    stepLogBase = base > 1.0f && std::isfinite(base) ? base : 0.0f;
}

void CNumberEdit::setStringConvert(StringConvert convert)
{
    numberConvert = convert;
    numberConvert2 = nullptr;
    numberUserData = nullptr;
    setDirty();
}

void CNumberEdit::setStringConvert(StringConvertWithData convert, void* userData)
{
    numberConvert2 = convert;
    numberUserData = userData;
    // valueText tries numberConvert first, so one left set would hide the new function. The stored
    // text keeps its old form until the next setRealValue.
    numberConvert = nullptr;
    setDirty();
}

void CNumberEdit::setCount(int n)
{
    if (n > 0)
        count = n;
}

void CNumberEdit::setIncrements(float coarse, float fine)
{
    coarseIncrement = coarse;
    fineIncrement = fine;
}

bool CNumberEdit::endEditing(bool accept)
{
    // The raw text is tested before the base class closes the field; the filter would turn "abc"
    // into "0.0".
    return CTextEdit::endEditing(accept && startsWithNumber(getEditText().c_str()));
}

void CNumberEdit::commitText()
{
    if (isInlineEditing()) {
        // Taken before endEditing, while the field is still open and holds the typed text.
        const bool commits = isEditTextChanged() && startsWithNumber(getEditText().c_str());
        endEditing(true);
        if (!commits)
            return;
    }
    value = parseNumber(getText());
}

void CNumberEdit::draw(CDrawContext* pContext)
{
    if (isInlineEditing()) {
        CTextEdit::draw(pContext);
        return;
    }
    char t[kTextSize];
    // Drawn from the value, not the stored text, so a newly set conversion function shows at once.
    valueText(value, t);
    drawText(pContext, t);
    setDirty(false);
}
