// CEditorBasis: the control factory (one control per control record) and the
// programmatic creation operations.
#include "editor/CEditorBasis.h"

#include "editor/EditorText.h"
#include "gui/CAnimKnob.h"
#include "gui/CControlStyles.h"
#include "gui/CFont.h"
#include "gui/CFrame.h"
#include "gui/CHorizontalSlider.h"
#include "gui/CKickButton.h"
#include "gui/CKnob.h"
#include "gui/COnOffButton.h"
#include "gui/CParamDisplay.h"
#include "gui/CTextEdit.h"
#include "gui/CTooltipSupport.h"
#include "gui/CVerticalSlider.h"
#include "gui/CViewContainer.h"
#include "gui/CVuMeter.h"
#include "platform/MessageBox.h"
#include "platform/SystemColors.h"
#include "views/CAboutBox.h"
#include "views/CAnimLogKnob.h"
#include "views/CLogKnob.h"
#include "views/CNumberEdit.h"
#include "views/CVstWButton.h"
#include "views/CVuMeterPH.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace VSTGUI;

namespace {

constexpr const char* kAssertionCaption = "Assertion";
// Style bit of text controls whose background is the desktop's.
constexpr long kSystemBackStyle = 0x8000;
// Font heights that createControl gives its window-style buttons: radio buttons get 13, the other
// three kinds 12.
constexpr int kWinButtonFontHeight = 12;
constexpr int kWinRadioFontHeight = 13;
// Controls of one parameter this close (px) belong together: a knob and its field.
constexpr int kNeighbourGap = 16;

// One wheel notch or arrow key moves a stepping control by this share of its
// range (Shift: a tenth of it).
constexpr float kStepShare = 1.0f / 60.0f;

// Compares whole words without regard to case, so "knob", "Knob" and "KNOB" select the same
// control. Neither argument may be null.
bool sameWord(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Knobs and sliders: fine wheel and key steps; a click gives them the
// keyboard focus for the arrow keys, Tab passes them by.
void makeStepping(CControl* control)
{
    // A sixtieth of the range per notch means 60 notches cross the whole range, or 600 with Shift
    // held.
    control->setWheelInc(kStepShare);
    control->setWantsFocus(true);
    control->setTabStop(false);
}

// Whether the record's style text holds word; words are separated by blanks,
// commas or '|'. Only "noMouse" is taken in any case.
bool hasStyle(const char* style, const char* word, bool ignoreCase = false)
{
    // The word's length is compared as well as its letters, so only whole words match:
    // "left|right" holds "right", but "topmost" does not hold "top". Separators at the end of the
    // text leave an empty word, which fails the length test.
    const std::size_t n = std::strlen(word);
    const char* p = style;
    while (*p) {
        while (*p == ' ' || *p == ',' || *p == '|' || *p == '\t')
            ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != ',' && *p != '|' && *p != '\t')
            ++p;
        if (static_cast<std::size_t>(p - start) == n &&
            (ignoreCase ? strncasecmp(start, word, n) : std::strncmp(start, word, n)) == 0)
            return true;
    }
    return false;
}

// "r,g,b,a", each modulo 256 (what follows the fourth number is not read);
// empty text, or fewer than four numbers, gives fallback. "SystemColorBack"
// is the desktop's button face.
CColor readColor(const char* text, const CColor& fallback)
{
    // The name has to be tested before the number scan, which would find no digits in it and
    // return the fallback.
    if (sameWord(text, "SystemColorBack")) {
        const platform::Rgba c = platform::systemColor(platform::SystemColor::ButtonFace);
        return CColor{c.red, c.green, c.blue, c.alpha};
    }
    int v[4] = {};
    // sscanf returns how many numbers it stored, or a negative value for empty text. "255,0,0"
    // yields 3 and therefore the fallback; no partly read colour gets out.
    if (std::sscanf(text, "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]) != 4)
        return fallback;
    // The remainder keeps the sign of x in C++, hence the added 256 and the second remainder. -1
    // gives -1, then 255; 300 gives 44, then 300, then 44 again.
    auto byte = [](int x) { return static_cast<std::uint8_t>(((x % 256) + 256) % 256); };
    return CColor{byte(v[0]), byte(v[1]), byte(v[2]), byte(v[3])};
}

// Value-to-text of displays and number edits: the editor formats by tag.
void displayText(float value, char* text, void* userData)
{
    // userData is the control itself, as registered by createControl. The editor is looked up
    // through the frame at each call, because a control that is not yet in a frame has none. In
    // that case 0.5 is written plainly as "0.5". The text buffer must hold kTextBytes.
    auto* control = static_cast<CControl*>(userData);
    CFrame* frame = control ? control->getFrame() : nullptr;
    auto* editor = frame ? dynamic_cast<CEditorBasis*>(frame->getEditor()) : nullptr;
    if (editor)
        editor->getDisplayText(value, text, control->getTag());
    else
        std::snprintf(text, CEditorBasis::kTextBytes, "%.1f", value);
}

// Edit filter of text edits.
void editText(char* input, char* output, void* userData)
{
    // Finds the editor the same way as displayText. Without an editor the input is passed through,
    // cut to kTextBytes, and a null input becomes empty text.
    auto* control = static_cast<CControl*>(userData);
    CFrame* frame = control ? control->getFrame() : nullptr;
    auto* editor = frame ? dynamic_cast<CEditorBasis*>(frame->getEditor()) : nullptr;
    if (editor)
        editor->convertEditText(input, output, control->getTag());
    else
        std::snprintf(output, CEditorBasis::kTextBytes, "%s", input ? input : "");
}

// A base that is zero, negative or not a number fails the comparison and becomes 2; a base of 10
// stays 10.
float logBase(float base) { return base > 0.0f ? base : 2.0f; }

} // namespace

// Makes the view for one control record and files it in m_ppControls under the same index. A true
// result does not promise a view: an about box, meter or strip knob lacking its bitmaps leaves the
// slot untouched and still returns true, and a container is filed elsewhere. False means a tag out
// of range, the type "User" or an unknown type.
bool CEditorBasis::createControl(int x, int y, int width, int height, int tag, int parameter,
                                 CBitmap* background, CBitmap* handle)
{
    // tag doubles as the index into m_pRecords and m_ppControls, so this check guards both arrays
    // for the rest of the method.
    if (tag < 0 || tag >= m_nRecords)
        return false;
    ControlRecord& record = m_pRecords[tag];

    // Sizes from the bitmaps.
    if (height == -1)
        height = background ? background->getHeight() : handle ? handle->getHeight() : -1;
    // -1 asks for the bitmap's size, the background's before the handle's. With a 64 by 64
    // background and a 10 by 10 handle, a record of -1 by 20 becomes 64 by 20.
    if (width == -1)
        width = background ? background->getWidth() : handle ? handle->getWidth() : -1;
    // The message appears only when neither dimension could be found. A record 80 wide with an
    // unknown height and no bitmaps passes silently and ends up 80 by 0.
    if (width == -1 && height == -1)
        platform::messageBox(record.name, "BackgroundBitmap Invalid");
    // A size still unknown makes an empty control rather than an inverted one.
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;

    const CRect size(x, y, x + width, y + height);
    // Edit fields are one pixel shorter on the right and bottom: at 10,10 with 50 by 20, size ends
    // at 60,30 and textSize at 59,29.
    const CRect textSize(x, y, x + width - 1, y + height - 1);
    const CPoint zero(0, 0);
    const CPoint origin(x, y);

    // Zeroed, so a record without a tooltip hands the button an empty string rather than stray
    // bytes.
    char tooltip[editortext::kTooltipBytes] = {};
    if (record.bHasToolTip)
        editortext::tooltipToUtf8(record.toolTip, descriptionIsUtf8(), tooltip, sizeof tooltip);

    CBitmap* windowBackground = m_bitmaps.get(m_nBackgroundId);
    // Own background, or the part of the window's background under the control.
    CBitmap* knobBackground = background ? background : windowBackground;
    // With the window's background, the offset is the control's own position, so a knob at 30,40
    // starts reading the bitmap at 30,40 and blends into the window. A bitmap of its own is read
    // from its corner.
    const CPoint& knobOffset = background ? zero : origin;

    // Stays null without a controller or with a negative parameter. The branches below then keep
    // the default value and range the control was constructed with.
    const ParameterRecord* parameterRecord =
        m_pController && parameter >= 0 ? m_pController->getRecord(parameter) : nullptr;
    auto setDefault = [&](CControl* control) {
        if (parameterRecord)
            control->setDefaultValue(m_pController->getNormalizedDefault(parameter));
    };
    // A record without a usable colour text takes the editor's own colour, so these two members
    // must be set before the controls are made.
    const CColor fontColor = readColor(record.fgColor, m_fontColor);
    const CColor backColor = readColor(record.bgColor, m_backColor);
    // Tests the same word as readColor, so the style bit is set exactly when the background colour
    // came from the desktop.
    const long textStyle = sameWord(record.bgColor, "SystemColorBack") ? kSystemBackStyle : 0;

    const char* type = record.type;
    CView* made = nullptr;

    // Type names are compared without regard to case, and a type may have several spellings. Each
    // branch sets made when it has a view to file; the common work after the chain is skipped
    // while made is null.
    if (sameWord(type, "dial") || sameWord(type, "knob")) {
        auto* knob = new CKnob(size, this, tag, knobBackground, handle, knobOffset);
        // Transparency applies only to a knob's own bitmap. Over the window's background the knob
        // has to paint that part itself.
        if (background)
            knob->setTransparency(m_bTransparent);
        setDefault(knob);
        makeStepping(knob);
        // storeControlRecords already marks each record as normalized, which is why the slider and
        // text edit branches can leave the flag alone. Only displays and meters turn it off.
        record.bNormalized = true;
        made = knob;
    } else if (sameWord(type, "knob_log")) {
        // Same as the plain knob, plus the logarithm base. That base is also what the parameter's
        // number edit picks up further down.
        auto* knob = new CLogKnob(size, this, tag, knobBackground, handle, knobOffset, logBase(record.base));
        if (background)
            knob->setTransparency(m_bTransparent);
        setDefault(knob);
        makeStepping(knob);
        record.bNormalized = true;
        made = knob;
    } else if (sameWord(type, "WinButton") || sameWord(type, "WinKickButton") ||
               sameWord(type, "WinCheckBox") || sameWord(type, "WinRadioButton")) {
        // The four type names share one class and differ by mode: 0 push button, 1 check box, 2
        // radio button, and 3 for the one left over, "WinKickButton".
        const int mode = sameWord(type, "WinButton")        ? 0
                         : sameWord(type, "WinCheckBox")    ? 1
                         : sameWord(type, "WinRadioButton") ? 2
                                                            : 3;
        auto* button = new CVstWButton(size, this, frame, tag, record.buttonText, mode, tooltip);
        button->setFont(L"Tahoma", mode == 2 ? kWinRadioFontHeight : kWinButtonFontHeight, 0);
        record.bNormalized = true;
        made = button;
    } else if (sameWord(type, "display")) {
        auto* display = new CParamDisplay(size, background, textStyle);
        // The display's constructor takes neither a tag nor a listener, so the tag is set here.
        // displayText needs it to choose the formatting.
        display->setTag(tag);
        display->setFont(kNormalFontVerySmall);
        display->setFontColor(fontColor);
        display->setBackColor(backColor);
        // The control is passed as its own user data, which is how displayText gets from a bare
        // callback to the tag and the editor.
        display->setStringConvert(displayText, display);
        if (background && background == windowBackground)
            display->setBackOffset(origin);
        record.bNormalized = false;
        made = display;
    } else if (sameWord(type, "edit")) {
        auto* edit = new CNumberEdit(textSize, this, tag, nullptr, background, textStyle);
        edit->setFontColor(fontColor);
        edit->setBackColor(backColor);
        edit->setFont(kNormalFontVerySmall);
        // The field gets the parameter's real range, while its default is given in normalized
        // form.
        if (parameterRecord) {
            edit->setMin(parameterRecord->min);
            edit->setMax(parameterRecord->max);
            edit->setDefaultValue(m_pController->getNormalizedDefault(parameter));
            // One step is the inverse of the step count, and the fine step a tenth of that: 100
            // steps give 0.01 and 0.001. A count of zero is skipped, which avoids the division and
            // keeps the control's own increments.
            const float steps = m_pController->getSteps(parameter);
            if (steps > 0.0f)
                edit->setIncrements(1.0f / steps, 0.1f / steps);
        }
        edit->setWheelInc(kStepShare);
        edit->setStringConvert(displayText, edit);
        if (background && background == windowBackground)
            edit->setBackOffset(origin);
        record.bNormalized = true;
        made = edit;
    } else if (sameWord(type, "textEdit")) {
        auto* edit = new CTextEdit(textSize, this, tag, nullptr, background, textStyle);
        edit->setFont(kNormalFontVerySmall);
        edit->setFontColor(fontColor);
        edit->setBackColor(backColor);
        edit->setTextEditConvert(editText, edit);
        if (background && background == windowBackground)
            edit->setBackOffset(origin);
        made = edit;
    } else if (sameWord(type, "HorizontalSlider") || sameWord(type, "HSlider")) {
        // The travel ends one handle width before the right edge, so that the handle stays inside
        // the control. With x 10, width 100 and a 20 pixel handle, its left edge moves from 10 to
        // 90. Without a handle the full width is used.
        const CCoord handleWidth = handle ? handle->getWidth() : 0;
        auto* slider =
            new CHorizontalSlider(size, this, tag, x, x + width - handleWidth, handle, knobBackground,
                                  knobOffset, hasStyle(record.style, "right") ? kRight : kLeft);
        slider->setTransparency(m_bTransparent);
        slider->setDrawTransparentHandle(m_bTransparent);
        setDefault(slider);
        makeStepping(slider);
        made = slider;
    } else if (sameWord(type, "VerticalSlider") || sameWord(type, "VSlider")) {
        // Vertical counterpart of the travel above. The style word "top" puts the slider's origin
        // at the top; without it the origin is the bottom.
        const CCoord handleHeight = handle ? handle->getHeight() : 0;
        auto* slider =
            new CVerticalSlider(size, this, tag, y, y + height - handleHeight, handle, knobBackground,
                                knobOffset, hasStyle(record.style, "top") ? kTop : kBottom);
        slider->setTransparency(m_bTransparent);
        slider->setDrawTransparentHandle(m_bTransparent);
        setDefault(slider);
        makeStepping(slider);
        made = slider;
    } else if (sameWord(type, "AboutBox")) {
        // Either bitmap will do as the picture, the background being preferred.
        CBitmap* picture = background ? background : handle;
        if (!picture) {
            platform::messageBox(kAssertionCaption, "AboutBox has no Bitmap");
        } else {
            // The display area covers the whole window background when there is one, otherwise
            // just the picture.
            const CBitmap* area = windowBackground ? windowBackground : picture;
            CRect toDisplay(0, 0, area->getWidth(), area->getHeight());
            // The view is given tag -1, so it matches no record by tag, although it is still filed
            // in this record's slot below.
            auto* about = new CAboutBox(size, this, -1, picture, toDisplay, zero);
            m_pAboutBox = about;
            made = about;
        }
    } else if (sameWord(type, "MeterLED")) {
        if (!background) {
            platform::messageBox(kAssertionCaption, "MeterLED has no BackgroundBitmap");
        } else if (!handle) {
            platform::messageBox(kAssertionCaption, "MeterLED has no HandleBitmap");
        } else {
            const bool horizontal = hasStyle(record.style, "horizontal");
            // One LED per pixel along the meter's direction: a background 12 wide and 100 high
            // gives 100 steps when vertical and 12 when "horizontal" is in the style.
            const int leds = static_cast<int>(horizontal ? background->getWidth() : background->getHeight());
            const int style = horizontal ? kHorizontal : kVertical;
            CControl* meter = nullptr;
            if (m_bPeakHoldMeters)
                meter = new CVuMeterPH(size, handle, background, leds, style);
            else
                meter = new CVuMeter(size, handle, background, leds, style);
            meter->setTransparency(m_bTransparent);
            // Marks the record for refreshing at idle time. storeControlRecords clears this flag,
            // and no other branch here sets it.
            record.bIdleRefresh = true;
            record.bNormalized = false;
            made = meter;
        }
    } else if (sameWord(type, "AnimKnob") || sameWord(type, "AnimKnob_Log")) {
        // A strip of sub-images, each as high as the control.
        if (background && height > 0) {
            // A strip 2400 high with a control height of 40 holds 60 images. The height test above
            // also prevents a division by zero, and a remainder is dropped.
            const long subPixmaps = static_cast<long>(background->getHeight() / height);
            CControl* knob = nullptr;
            if (sameWord(type, "AnimKnob")) {
                knob = new CAnimKnob(size, this, tag, subPixmaps, height, background, zero);
                knob->setTransparency(m_bTransparent);
                setDefault(knob);
            } else {
                knob = new CAnimLogKnob(size, this, tag, subPixmaps, height, background, zero,
                                        logBase(record.base));
                setDefault(knob);
                knob->setTransparency(m_bTransparent);
            }
            makeStepping(knob);
            made = knob;
        }
    } else if (sameWord(type, "User")) {
        // Leaves before anything is filed, so the slot stays as it was and the caller learns from
        // the result that it has to supply the view.
        return false;
    } else if (sameWord(type, "Container")) {
        // Containers are filed by the record's container number, not by its tag, and skip the
        // mouse and tooltip steps below. A number out of range or already taken keeps the first
        // container and drops this one.
        auto* container = new CViewContainer(size, frame, background);
        if (record.container >= 0 && record.container < kMaxContainers && !m_ppContainers[record.container])
            m_ppContainers[record.container] = container;
        else
            container->forget(); // no place for it
        return true;
    } else {
        platform::messageBox(type, "No standard control found");
        return false;
    }

    if (made) {
        // Filed before the loops below, which skip index tag themselves and look at the other
        // slots for partners.
        m_ppControls[tag] = made;
        if (hasStyle(record.style, "noMouse", true))
            made->setMouseEnabled(false);
        // A field steps on the scale of a logarithmic knob of its parameter,
        // whichever of the two is made first.
        for (int j = 0; parameter >= 0 && j < m_nRecords; ++j) {
            // An empty slot is a partner not made yet. The first of the pair finds nothing here,
            // and the second one, once made, finds the first and links both.
            if (j == tag || m_pRecords[j].parameter != parameter || !m_ppControls[j])
                continue;
            // Tries the new view as the knob and the other as the field, then the reverse. Two
            // views of any other mix leave at least one pointer null and are ignored.
            auto* knob = dynamic_cast<CLogKnob*>(made);
            auto* edit = dynamic_cast<CNumberEdit*>(m_ppControls[j]);
            if (!knob || !edit) {
                knob = dynamic_cast<CLogKnob*>(m_ppControls[j]);
                edit = dynamic_cast<CNumberEdit*>(made);
            }
            if (knob && edit)
                edit->setStepLogBase(knob->getBase());
        }
        // Its tooltip keeps clear of the controls of its parameter that sit
        // next to it (a knob's value field, the other buttons of a group).
        CRect area(size);
        for (int j = 0; parameter >= 0 && j < m_nRecords; ++j) {
            // Works from the records rather than the views, so neighbours that are still to be
            // made count too.
            const ControlRecord& other = m_pRecords[j];
            if (j == tag || other.parameter != parameter)
                continue;
            // A record at 10,10 sized 40 by 40 grows to -6,-6 to 66,66, so a field starting at y
            // 60 under it counts as a neighbour and one at y 80 does not. The test is against
            // size, not the growing area, so neighbours of neighbours are not drawn in.
            const CRect near(other.x - kNeighbourGap, other.y - kNeighbourGap,
                             other.x + other.width + kNeighbourGap, other.y + other.height + kNeighbourGap);
            if (near.rectOverlap(size))
                area.unite(CRect(other.x, other.y, other.x + other.width, other.y + other.height));
        }
        made->setAttribute(kCViewTooltipAreaAttribute, sizeof area, &area);
    }
    return true;
}

// Programmatic creation.

CControl* CEditorBasis::adopt(CControl* control, bool add)
{
    // Set for every adopted control, because a display's constructor is not given the listener.
    // With add true the frame must exist; the create methods check that before they allocate
    // anything. With add false the control is returned without being put in the frame.
    control->setListener(this);
    if (add)
        frame->addView(control);
    return control;
}

CControl* CEditorBasis::createOnOffButton(const CPoint& where, long tag, CBitmap* bitmap, bool add)
{
    if (!bitmap || (add && !frame))
        return nullptr;
    // The button is half as high as its bitmap: a 40 by 60 bitmap makes a 40 by 30 button.
    const CRect size(where.x, where.y, where.x + bitmap->getWidth(), where.y + bitmap->getHeight() / 2);
    return adopt(new COnOffButton(size, this, tag, bitmap), add);
}

CControl* CEditorBasis::createOnOffButton(const CPoint& where, long tag, int bitmapId, bool add)
{
    // A null bitmap for this id ends in the null return of the overload above.
    return createOnOffButton(where, tag, m_bitmaps.get(bitmapId), add);
}

CControl* CEditorBasis::createKickButton(const CPoint& where, long tag, CBitmap* bitmap, bool add)
{
    if (!bitmap || (add && !frame))
        return nullptr;
    // Half the bitmap's height again, as for the on/off button.
    const CRect size(where.x, where.y, where.x + bitmap->getWidth(), where.y + bitmap->getHeight() / 2);
    return adopt(new CKickButton(size, this, tag, bitmap, CPoint(0, 0)), add);
}

CControl* CEditorBasis::createKickButton(const CPoint& where, long tag, int bitmapId, bool add)
{
    return createKickButton(where, tag, m_bitmaps.get(bitmapId), add);
}

CControl* CEditorBasis::createKnob(const CRect& size, long tag, CBitmap* background, CBitmap* handle,
                                   bool add)
{
    if (add && !frame)
        return nullptr;
    auto* knob = new CKnob(size, this, tag, background, handle, CPoint(0, 0));
    knob->setTransparency(m_bTransparent);
    makeStepping(knob);
    return adopt(knob, add);
}

CControl* CEditorBasis::createKnob(const CRect& size, long tag, CBitmap* handle, bool add)
{
    if (add && !frame)
        return nullptr;
    // Without a bitmap of its own the knob reads the window's background at its own position. As
    // in createControl, transparency is not set in this case.
    auto* knob = new CKnob(size, this, tag, m_bitmaps.get(m_nBackgroundId), handle, size.getTopLeft());
    makeStepping(knob);
    return adopt(knob, add);
}

CControl* CEditorBasis::createAnimKnob(const CRect& size, long tag, CBitmap* strip, bool add)
{
    // The height must be tested before the division below; an empty rectangle yields null.
    if (!strip || size.height() <= 0 || (add && !frame))
        return nullptr;
    const long subPixmaps = static_cast<long>(strip->getHeight() / size.height());
    auto* knob = new CAnimKnob(size, this, tag, subPixmaps, size.height(), strip, CPoint(0, 0));
    knob->setTransparency(m_bTransparent);
    makeStepping(knob);
    return adopt(knob, add);
}

CControl* CEditorBasis::createVerticalSlider(const CRect& size, long tag, CBitmap* handle,
                                             CBitmap* background, bool add)
{
    if (!handle || (add && !frame))
        return nullptr;
    const bool own = background != nullptr;
    // The handle is required here because its height shortens the travel: top 10, bottom 110 and a
    // 20 pixel handle give 10 to 90.
    auto* slider = new CVerticalSlider(size, this, tag, size.top, size.bottom - handle->getHeight(), handle,
                                       own ? background : m_bitmaps.get(m_nBackgroundId),
                                       own ? CPoint(0, 0) : size.getTopLeft(), kBottom);
    slider->setTransparency(m_bTransparent);
    slider->setDrawTransparentHandle(m_bTransparent);
    return adopt(slider, add);
}

CControl* CEditorBasis::createVerticalSlider(const CRect& size, long tag, CBitmap* handle, bool add)
{
    // The null background selects the window's bitmap, offset to the slider's position.
    return createVerticalSlider(size, tag, handle, nullptr, add);
}

CControl* CEditorBasis::createHorizontalSlider(const CRect& size, long tag, CBitmap* handle,
                                               CBitmap* background, bool add)
{
    if (!handle || (add && !frame))
        return nullptr;
    const bool own = background != nullptr;
    // The same arithmetic along the x axis, with the origin at the left.
    auto* slider = new CHorizontalSlider(size, this, tag, size.left, size.right - handle->getWidth(), handle,
                                         own ? background : m_bitmaps.get(m_nBackgroundId),
                                         own ? CPoint(0, 0) : size.getTopLeft(), kLeft);
    slider->setTransparency(m_bTransparent);
    slider->setDrawTransparentHandle(m_bTransparent);
    return adopt(slider, add);
}

CControl* CEditorBasis::createHorizontalSlider(const CRect& size, long tag, CBitmap* handle, bool add)
{
    return createHorizontalSlider(size, tag, handle, nullptr, add);
}

CControl* CEditorBasis::createParamDisplay(const CRect& size, long tag, CBitmap* background, bool add)
{
    if (add && !frame)
        return nullptr;
    // Only tag, font and colours are set. Unlike displays made from records, this one does not get
    // displayText as its converter.
    auto* display = new CParamDisplay(size, background, 0);
    display->setTag(tag);
    display->setFont(kNormalFontVerySmall);
    display->setFontColor(m_fontColor);
    display->setBackColor(m_backColor);
    return adopt(display, add);
}

CControl* CEditorBasis::createTextEdit(const CRect& size, long tag, CBitmap* background, bool add)
{
    if (add && !frame)
        return nullptr;
    // The full rectangle is used, without the one pixel reduction that createControl applies, and
    // editText is not attached.
    auto* edit = new CTextEdit(size, this, tag, nullptr, background, 0);
    edit->setFont(kNormalFontVerySmall);
    edit->setFontColor(m_fontColor);
    edit->setBackColor(m_backColor);
    return adopt(edit, add);
}

CControl* CEditorBasis::createAboutBox(const CRect& size, CBitmap* picture, bool add)
{
    if (!picture || (add && !frame))
        return nullptr;
    // Here the display area is the picture's own size, whatever the window's background.
    // m_pAboutBox remembers just the latest box made.
    CRect toDisplay(0, 0, picture->getWidth(), picture->getHeight());
    auto* about = new CAboutBox(size, this, -1, picture, toDisplay, CPoint(0, 0));
    m_pAboutBox = about;
    return adopt(about, add);
}
