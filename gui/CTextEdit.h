// A text field edited in place, drawn by the kit itself.
//
// A click opens the field (the whole text selected) and takes the frame's
// keyboard focus; typing replaces the selection or inserts at the caret;
// Backspace, Delete, Left, Right, Home and End (Shift: extend the selection)
// move and erase; Enter or Tab commits, Escape cancels, and a click elsewhere
// (the focus going away) commits. On commit the typed text passes through the
// text-to-text filter (setTextEditConvert) into the control's text and the
// listener is told, inside an edit gesture. Committing a field whose text is
// still what it opened with is a cancel: nothing is filtered and nobody told.
//
// Shown text: when a value-to-text function is set (setStringConvert) the
// text follows the value, else the text itself.
#pragma once

#include "gui/CParamDisplay.h"

#include <string>
#include <vector>

namespace VSTGUI {

class CTextEdit : public CParamDisplay {
public:
    // The filters write at most kTextSize bytes (zero included) to string.
    using EditConvert = void (*)(char* input, char* string);
    using EditConvertWithData = void (*)(char* input, char* string, void* userData);

    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt = nullptr,
              CBitmap* background = nullptr, const long style = 0);
    CTextEdit(const CTextEdit& other);
    ~CTextEdit() override;

    // UTF-8, cut to kTextSize - 1 bytes at a character boundary; null is "".
    virtual void setText(const char* txt);
    // Copies the text (kTextSize bytes at txt).
    virtual void getText(char* txt) const;
    const char* getText() const { return text; }

    // Either filter replaces the other; null removes it.
    virtual void setTextEditConvert(EditConvert convert);
    virtual void setTextEditConvert(EditConvertWithData convert, void* userData);

    // Opens the field for typing (what a click does); false when already open.
    virtual bool beginEditing();
    // Closes it: accept runs the filter, stores the text and tells the listener
    // when the text was edited; otherwise the typed text is dropped. The
    // frame's focus is given back. false when it was not open.
    virtual bool endEditing(bool accept);
    // The open field's text differs from the text it opened with.
    bool isEditTextChanged() const { return inlineEditing && editText != openedText; }
    bool isInlineEditing() const { return inlineEditing; }
    // The text being typed and the caret and selection anchor (byte offsets).
    const std::string& getEditText() const { return editText; }
    long getCaret() const { return static_cast<long>(caret); }
    long getSelectionAnchor() const { return static_cast<long>(anchor); }

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    // The text cursor over the field.
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;
    void takeFocus() override;
    void looseFocus() override;
    void onIdle() override;
    bool removed(CView* parent) override;

    bool isTypeOf(const char* s) const override;
    CView* newCopy() const override { return new CTextEdit(*this); }

    // Enter ended the last edit (rather than a click elsewhere or Tab).
    bool bWasReturnPressed = false;

protected:
    // The shown text when no field is open (the value's text with a value-to-text function).
    void updateTextFromValue();
    void drawField(CDrawContext* pContext);

    char text[kTextSize] = {};
    EditConvert editConvert = nullptr;
    EditConvertWithData editConvert2 = nullptr;
    void* editUserData = nullptr;

private:
    void releaseFocus();
    void insertText(const std::string& s);
    void eraseSelection();
    bool hasSelection() const { return caret != anchor; }
    std::size_t caretAt(CCoord x) const;

    bool inlineEditing = false;
    bool selectAllOnClick = false; // the press that opened the field keeps the selection
    bool dragging = false;
    std::string editText;
    std::string openedText; // the shown text when the field opened
    std::size_t caret = 0;
    std::size_t anchor = 0;
    bool caretVisible = true;
    long blinkTicks = 0;
    // Caret x (pixels from the field's text origin) at every byte offset that
    // starts a character, as last drawn.
    std::vector<std::pair<std::size_t, CCoord>> caretStops;
    CCoord textOrigin = 0;
};

} // namespace VSTGUI
