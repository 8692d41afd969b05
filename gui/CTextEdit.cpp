/*
 * Edits a line of UTF-8 text in place, keeping the typed string apart from the accepted one until
 * editing ends. beginEditing copies text into editText, keys and mouse work on editText, caret and
 * anchor, and endEditing converts the result, stores it with setText and tells the listener. caret
 * and anchor are byte offsets, and the range between them is the selection. drawField measures the
 * caret stops that caretAt later uses to turn a mouse position into an offset. Gaining the focus
 * opens the field and losing it accepts the text.
 */
#include "gui/CTextEdit.h"

#include "gui/CFrame.h"
#include "gui/FlatDrawing.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

namespace {

constexpr long kBlinkMs = 530;
constexpr CCoord kPadding = 3; // pixels between the field's edge and its text

// UTF-8 bytes after the first of a character have the top bits 10: in C3 A9 (é) the second byte
// masks to 80.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the next character's start: from 0 in "é" it goes to 2. At the end it stays at
// the end.
std::size_t nextChar(const std::string& s, std::size_t i)
{
    if (i >= s.size())
        return s.size();
    ++i;
    while (i < s.size() && isContinuation(s[i]))
        ++i;
    return i;
}

std::size_t prevChar(const std::string& s, std::size_t i)
{
    if (i == 0)
        return 0;
    --i;
    while (i > 0 && isContinuation(s[i]))
        --i;
    return i;
}

std::string utf8(long code)
{
    std::string out;
    const auto c = static_cast<unsigned long>(code);
    // A negative code turns into a huge unsigned number, so it fails this test too and gives an
    // empty string.
    if (c <= 0x10FFFF)
        platform::appendUtf8(out, c);
    return out;
}

// Longest prefix of s that fits in max bytes without splitting a character.
std::size_t fitLength(const char* s, std::size_t max)
{
    std::size_t n = std::strlen(s);
    if (n <= max)
        return n;
    n = max;
    // s[n] is the first byte left out; if it continues a character, the cut would split it. "abcé"
    // has 5 bytes, and with room for 4 the length goes back to 3.
    while (n > 0 && isContinuation(s[n]))
        --n;
    return n;
}

} // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt,
                     CBitmap* background, const long style)
    : CParamDisplay(size, background, style)
{
    // The base constructor takes neither listener nor tag, so they are set here.
    this->listener = listener;
    this->tag = tag;
    setText(txt);
    setWantsFocus(true);
}

CTextEdit::CTextEdit(const CTextEdit& other)
    : CParamDisplay(other), editConvert(other.editConvert), editConvert2(other.editConvert2),
      editUserData(other.editUserData)
{
    std::memcpy(text, other.text, sizeof text);
}

CTextEdit::~CTextEdit() = default;

void CTextEdit::setText(const char* txt)
{
    if (!txt)
        txt = "";
    const std::size_t n = fitLength(txt, kTextSize - 1);
    // An unchanged text does not mark the view dirty. This matters because draw comes through here
    // by way of updateTextFromValue.
    if (std::strlen(text) == n && std::memcmp(text, txt, n) == 0)
        return;
    // memmove, since txt may point into text itself.
    std::memmove(text, txt, n);
    text[n] = 0;
    setDirty();
}

void CTextEdit::getText(char* txt) const
{
    // Copies the whole buffer, so txt needs room for kTextSize bytes however short the text is.
    if (txt)
        std::memcpy(txt, text, kTextSize);
}

void CTextEdit::setTextEditConvert(EditConvert convert)
{
    editConvert = convert;
    // Setting one kind of converter clears the other, so at most one is in force.
    editConvert2 = nullptr;
}

void CTextEdit::setTextEditConvert(EditConvertWithData convert, void* data)
{
    editConvert2 = convert;
    editUserData = data;
    editConvert = nullptr;
}

void CTextEdit::updateTextFromValue()
{
    // Without a string converter the text stands on its own; with one it is derived from the
    // value.
    if (!stringConvert && !stringConvert2)
        return;
    char string[kTextSize];
    valueToText(value, string);
    setText(string);
}

bool CTextEdit::beginEditing()
{
    if (inlineEditing || !bMouseEnabled)
        return false;
    updateTextFromValue();
    // Set before the focus is requested below: a takeFocus coming back from the frame then finds
    // the field open and returns at once.
    inlineEditing = true;
    bWasReturnPressed = false;
    editText = text;
    openedText = editText;
    // Everything starts out selected, so the first typed character replaces the old text.
    anchor = 0;
    caret = editText.size();
    selectAllOnClick = true;
    caretVisible = true;
    blinkTicks = CFrame::getTicks();
    setWantsIdle(true);
    if (getFrame() && getFrame()->getFocusView() != this)
        getFrame()->setFocusView(this);
    setDirty();
    return true;
}

bool CTextEdit::endEditing(bool accept)
{
    if (!inlineEditing)
        return false;
    // An untouched field changes nothing, so it sends nothing either.
    accept = accept && editText != openedText;
    // Cleared before the focus is released. Losing the focus calls endEditing(true), which now
    // returns at the top; otherwise Escape would end up accepting the text.
    inlineEditing = false;
    dragging = false;
    setWantsIdle(false);
    releaseFocus();
    if (accept) {
        char input[kTextSize];
        const std::size_t n = fitLength(editText.c_str(), kTextSize - 1);
        std::memcpy(input, editText.data(), n);
        input[n] = 0;
        char output[kTextSize];
        // Without a converter the typed text is taken as it is. A converter gets an empty output
        // and may write at most kTextSize bytes, including the terminator.
        std::memcpy(output, input, n + 1);
        if (editConvert2) {
            output[0] = 0;
            editConvert2(input, output, editUserData);
        } else if (editConvert) {
            output[0] = 0;
            editConvert(input, output);
        }
        output[kTextSize - 1] = 0;
        setText(output);
        // Told after setText, so a listener that asks for the text gets the new one.
        beginEdit();
        valueChanged();
        endEdit();
    }
    editText.clear();
    openedText.clear();
    caret = anchor = 0;
    setDirty();
    return true;
}

void CTextEdit::releaseFocus()
{
    if (getFrame() && getFrame()->getFocusView() == this)
        getFrame()->setFocusView(nullptr);
}

void CTextEdit::takeFocus() { beginEditing(); }

void CTextEdit::looseFocus() { endEditing(true); }

bool CTextEdit::removed(CView* parent)
{
    // Taken out of the frame while typing: the typed text is dropped.
    if (inlineEditing) {
        // With the flag already off, the loss of focus caused by releaseFocus accepts nothing and
        // sends nothing.
        inlineEditing = false;
        setWantsIdle(false);
        releaseFocus();
        editText.clear();
    }
    return CParamDisplay::removed(parent);
}

void CTextEdit::onIdle()
{
    if (!inlineEditing)
        return;
    const long now = CFrame::getTicks();
    if (now - blinkTicks >= kBlinkMs) {
        blinkTicks = now;
        caretVisible = !caretVisible;
        setDirty();
    }
}

std::size_t CTextEdit::caretAt(CCoord x) const
{
    // The stops come from the last drawField; before the first drawing there are none, and the
    // caret goes to the end.
    if (caretStops.empty())
        return editText.size();
    const CCoord local = x - textOrigin;
    std::size_t best = caretStops.front().first;
    CCoord bestDistance = std::abs(local - caretStops.front().second);
    for (const auto& [offset, cx] : caretStops) {
        const CCoord d = std::abs(local - cx);
        // The nearest stop wins, the earlier one on a tie. With stops at 0, 8 and 16, a local x of
        // 11 picks 8, and so does 12.
        if (d < bestDistance) {
            best = offset;
            bestDistance = d;
        }
    }
    // The text may have become shorter since the stops were measured.
    return std::min(best, editText.size());
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const long& buttons)
{
    if (!bMouseEnabled || !(buttons & kLButton))
        return kMouseEventNotHandled;
    if (!inlineEditing) {
        beginEditing();
        // The field was opened by this very press, so the next press is free to place the caret.
        selectAllOnClick = false;
        return kMouseEventHandled;
    }
    if (selectAllOnClick) {
        // This is the press that opened the field (the frame gave the focus first).
        selectAllOnClick = false;
        return kMouseEventHandled;
    }
    caret = caretAt(where.h);
    // With Shift the anchor stays, so the selection extends to the click.
    if (!(buttons & kShift))
        anchor = caret;
    if (buttons & kDoubleClick) {
        anchor = 0;
        caret = editText.size();
    }
    dragging = true;
    caretVisible = true;
    blinkTicks = CFrame::getTicks();
    setDirty();
    return kMouseEventHandled;
}

CMouseEventResult CTextEdit::onMouseMoved(CPoint& where, const long& buttons)
{
    if (!inlineEditing || !dragging || !(buttons & kLButton))
        return kMouseEventHandled;
    const std::size_t c = caretAt(where.h);
    if (c != caret) {
        // Only the caret follows the pointer; the anchor stays where the press put it.
        caret = c;
        setDirty();
    }
    return kMouseEventHandled;
}

CMouseEventResult CTextEdit::onMouseUp(CPoint& where, const long& buttons)
{
    dragging = false;
    return kMouseEventHandled;
}

CMouseEventResult CTextEdit::onMouseEntered(CPoint& where, const long& buttons)
{
    if (bMouseEnabled)
        setCursor(kCursorIBeam);
    return kMouseEventHandled;
}

CMouseEventResult CTextEdit::onMouseExited(CPoint& where, const long& buttons)
{
    setCursor(kCursorDefault);
    return kMouseEventHandled;
}

void CTextEdit::eraseSelection()
{
    const std::size_t a = std::min(caret, anchor);
    const std::size_t b = std::max(caret, anchor);
    editText.erase(a, b - a);
    caret = anchor = a;
}

void CTextEdit::insertText(const std::string& s)
{
    // Erased before the length test, so replaced text makes room for the new. An insertion that
    // still does not fit is dropped whole, never cut inside a character.
    eraseSelection();
    if (editText.size() + s.size() > static_cast<std::size_t>(kTextSize - 1))
        return;
    editText.insert(caret, s);
    caret += s.size();
    anchor = caret;
}

namespace {

// Hosts differ in what they fill in: control characters without a virtual
// key, or keypad keys without a character. Gives both forms one shape.
VstKeyCode normalisedKey(VstKeyCode key)
{
    if (key.virt == 0) {
        switch (key.character) {
        case 8:
            key.virt = vst::VKEY_BACK;
            break;
        case 9:
            key.virt = vst::VKEY_TAB;
            break;
        case 10:
        case 13:
            key.virt = vst::VKEY_RETURN;
            break;
        case 27:
            key.virt = vst::VKEY_ESCAPE;
            break;
        case 127:
            key.virt = vst::VKEY_DELETE;
            break;
        default:
            break;
        }
        // Cleared so that the key is handled by its virtual code alone.
        if (key.virt != 0)
            key.character = 0;
    } else if (key.character == 0) {
        // The keypad digits are taken as consecutive codes: VKEY_NUMPAD0 + 5 becomes '5'.
        if (key.virt >= vst::VKEY_NUMPAD0 && key.virt <= vst::VKEY_NUMPAD9)
            key.character = '0' + (key.virt - vst::VKEY_NUMPAD0);
        else if (key.virt == vst::VKEY_DECIMAL)
            key.character = '.';
        else if (key.virt == vst::VKEY_ADD)
            key.character = '+';
        else if (key.virt == vst::VKEY_SUBTRACT)
            key.character = '-';
        else if (key.virt == vst::VKEY_MULTIPLY)
            key.character = '*';
        else if (key.virt == vst::VKEY_DIVIDE)
            key.character = '/';
    }
    return key;
}

} // namespace

long CTextEdit::onKeyDown(VstKeyCode& key)
{
    const VstKeyCode keyCode = normalisedKey(key);
    if (!inlineEditing) {
        // After Return or Escape the field is closed; if it has the focus, Return or Enter opens
        // it again. Other keys are reported as unused with -1.
        if (getFrame() && getFrame()->getFocusView() == this &&
            (keyCode.virt == vst::VKEY_RETURN || keyCode.virt == vst::VKEY_ENTER)) {
            beginEditing();
            return 1;
        }
        return -1;
    }
    selectAllOnClick = false;
    const bool shift = (keyCode.modifier & vst::MODIFIER_SHIFT) != 0;
    const bool command = (keyCode.modifier & (vst::MODIFIER_CONTROL | vst::MODIFIER_COMMAND)) != 0;
    // Moves the caret and, unless Shift is held, drops the selection by bringing the anchor along.
    auto moveTo = [&](std::size_t c) {
        caret = c;
        if (!shift)
            anchor = c;
    };
    switch (keyCode.virt) {
    case vst::VKEY_RETURN:
    case vst::VKEY_ENTER:
        endEditing(true);
        bWasReturnPressed = true;
        return 1;
    case vst::VKEY_ESCAPE:
        endEditing(false);
        return 1;
    case vst::VKEY_TAB: {
        // Read before endEditing, which runs the listener and gives up the focus.
        CFrame* frame = getFrame();
        endEditing(true);
        if (frame)
            frame->advanceNextFocusView(this, shift);
        return 1;
    }
    case vst::VKEY_BACK:
        // With nothing selected, the character before the caret is selected first and then erased.
        // In "aé" with the caret at 3 the anchor goes to 1, so both bytes of é go.
        if (!hasSelection())
            anchor = prevChar(editText, caret);
        eraseSelection();
        break;
    case vst::VKEY_DELETE:
        if (!hasSelection())
            anchor = nextChar(editText, caret);
        eraseSelection();
        break;
    case vst::VKEY_LEFT:
        // With a selection, the plain arrow only goes to its left end and does not step further.
        if (hasSelection() && !shift)
            moveTo(std::min(caret, anchor));
        else
            moveTo(prevChar(editText, caret));
        break;
    case vst::VKEY_RIGHT:
        if (hasSelection() && !shift)
            moveTo(std::max(caret, anchor));
        else
            moveTo(nextChar(editText, caret));
        break;
    case vst::VKEY_HOME:
    case vst::VKEY_UP:
        moveTo(0);
        break;
    case vst::VKEY_END:
    case vst::VKEY_DOWN:
        moveTo(editText.size());
        break;
    default:
        if (command && (keyCode.character == 'a' || keyCode.character == 'A')) {
            anchor = 0;
            // Characters typed with Control or Command are not inserted; they fall through to -1.
            caret = editText.size();
        } else if (keyCode.character >= 32 && keyCode.character != 127 && !command) {
            insertText(utf8(keyCode.character));
        } else if (keyCode.virt == vst::VKEY_SPACE && !command) {
            insertText(" ");
        } else {
            return -1;
        }
        break;
    }
    // Restarts the blink, so the caret stays visible while keys are coming in.
    caretVisible = true;
    blinkTicks = CFrame::getTicks();
    setDirty();
    return 1;
}

void CTextEdit::draw(CDrawContext* pContext)
{
    if (inlineEditing) {
        drawField(pContext);
    } else {
        updateTextFromValue();
        drawText(pContext, text);
    }
    // Comes last, because setText in updateTextFromValue can mark the view dirty during the
    // drawing.
    setDirty(false);
}

void CTextEdit::drawField(CDrawContext* pContext)
{
    drawBackground(pContext);
    // The open field: a dark box with a focus outline, so that it reads on
    // any background.
    flat::fillRoundRect(pContext, size, 2.0, flat::faded(flat::kTrack, 235));
    flat::strokeRoundRect(pContext, size, 2.0, 1.0, flat::kAccent);

    pContext->setFont(fontID);
    caretStops.clear();
    // One stop for each character boundary, the end included: "aé" gives offsets 0, 1 and 3, and
    // an empty text gives 0. There is always a last stop to read below. Whole prefixes are
    // measured, so the stops fit the text as drawn in one piece.
    for (std::size_t i = 0;; i = nextChar(editText, i)) {
        const std::string prefix = editText.substr(0, i);
        caretStops.emplace_back(i, pContext->getStringWidth(prefix.c_str()));
        if (i >= editText.size())
            break;
    }
    const CCoord textWidth = caretStops.back().second;
    const CCoord inner = size.width() - 2 * kPadding;
    CCoord x0 = size.left + kPadding;
    if (textWidth <= inner) {
        if (horiTxtAlign == kCenterText)
            x0 = size.left + (size.width() - textWidth) / 2;
        else if (horiTxtAlign == kRightText)
            x0 = size.right - kPadding - textWidth;
    } else {
        // Too long: keep the caret in view.
        CCoord caretX = 0;
        for (const auto& [offset, cx] : caretStops)
            if (offset == caret)
                caretX = cx;
        // Shifts the text left until the caret meets the inner right edge: with 94 pixels inside
        // and the caret at 120, it moves by 26.
        if (caretX > inner)
            x0 -= caretX - inner;
    }
    // Kept for caretAt, which has to undo the same alignment and shift.
    textOrigin = x0;

    CRect oldClip;
    pContext->getClipRect(oldClip);
    CRect clip(size);
    clip.inset(1, 1);
    // Narrowed to the clip already in force, so the field never draws outside what its caller
    // allowed; the old clip is put back at the end.
    clip.bound(oldClip);
    pContext->setClipRect(clip);

    auto xOf = [&](std::size_t offset) {
        for (const auto& [o, cx] : caretStops)
            if (o == offset)
                return x0 + cx;
        return x0 + textWidth;
    };
    if (hasSelection()) {
        const CCoord a = xOf(std::min(caret, anchor));
        const CCoord b = xOf(std::max(caret, anchor));
        flat::fillRoundRect(pContext, CRect(a, size.top + 2, b, size.bottom - 2), 1.0,
                            flat::faded(flat::kAccent, 140));
    }
    pContext->setFontColor(flat::kText);
    // The rectangle is wider than the field so that a shifted text has room; the clip does the
    // cutting.
    pContext->drawString(editText.c_str(), CRect(x0, size.top, size.right + textWidth, size.bottom), false,
                         kLeftText);
    if (caretVisible && !hasSelection()) {
        const CCoord cx = xOf(caret);
        pContext->setFillColor(flat::kText);
        pContext->drawRect(CRect(cx, size.top + 3, cx + 1, size.bottom - 3), kDrawFilled);
    }
    pContext->setClipRect(oldClip);
}

bool CTextEdit::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CTextEdit") == 0) || CParamDisplay::isTypeOf(s);
}

} // namespace VSTGUI
