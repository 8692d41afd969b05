// State of a button "window" of the desktop toolkit: push button, check box,
// radio button or kick button, as a child of an editor window. Nothing here
// draws; the GUI kit paints these buttons itself and feeds them the mouse.
//
// The parent (a NativeButtonHost, the editor window) learns of every button
// created on it, of each change that needs a repaint and of each click, which
// it receives as the command a native button sends its parent window: the
// button's id and the notification code kClicked. The buttons do not toggle
// themselves on a click; their owner decides, as with non-automatic buttons.
//
// User-interface thread only.
#pragma once

#include <string>

namespace platform {

class NativeButton;

struct NativeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const NativeRect&) const = default;
};

// The window a button lives in.
class NativeButtonHost {
public:
    virtual ~NativeButtonHost() = default;
    // The button exists / is going away; called from its constructor and destructor.
    virtual void buttonCreated(NativeButton& button) = 0;
    virtual void buttonDestroyed(NativeButton& button) = 0;
    // Something visible changed; repaint the button's rectangle.
    virtual void buttonChanged(NativeButton& button) = 0;
    // The command a button sends its parent: its id and a notification code.
    virtual void buttonCommand(int id, int code) = 0;
};

class NativeButton {
public:
    enum class Kind {
        PushButton,  // shows the pressed state it is given
        CheckBox,    // box with a check mark
        RadioButton, // round mark
        KickButton,  // push button that shows nothing but the press itself
    };

    // Notification code of a click (the button was pressed and released over itself).
    static constexpr int kClicked = 0;

    // Created on host (may be null: a button without window) at rect, in the host's
    // coordinates; visible as the toolkit's child buttons are unless told otherwise.
    NativeButton(NativeButtonHost* host, Kind kind, const char* text, const NativeRect& rect, int id,
                 bool visible = true);
    ~NativeButton();

    NativeButton(const NativeButton&) = delete;
    NativeButton& operator=(const NativeButton&) = delete;

    Kind kind() const { return kind_; }
    int id() const { return id_; }
    NativeButtonHost* host() const { return host_; }

    const std::string& text() const { return text_; }
    void setText(const char* text); // UTF-8; null is ""

    const NativeRect& rect() const { return rect_; }
    void setRect(const NativeRect& rect);

    // Font face (UTF-8), character height and average width in pixels; 0 picks
    // the toolkit's default for that field.
    const std::string& fontFace() const { return fontFace_; }
    int fontHeight() const { return fontHeight_; }
    int fontWidth() const { return fontWidth_; }
    void setFont(const char* face, int height, int width);
    void setFont(const wchar_t* face, int height, int width);

    // Highlighted (pushed-in) look of a push button.
    bool pressed() const { return pressed_; }
    void setPressed(bool on);

    // Check state of a check box or radio button: 0 unchecked, 1 checked.
    int checked() const { return checked_; }
    void setChecked(int state);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    bool visible() const { return visible_; }
    void setVisible(bool on);

    // Tooltip text (UTF-8, may hold line breaks); "" for none.
    const std::string& tooltip() const { return tooltip_; }
    void setTooltip(const char* text);

    // The host tells the parent of a click, if the button is enabled and visible.
    void click();

private:
    void changed();

    NativeButtonHost* host_;
    Kind kind_;
    int id_;
    std::string text_;
    NativeRect rect_;
    std::string fontFace_;
    int fontHeight_ = 0;
    int fontWidth_ = 0;
    bool pressed_ = false;
    int checked_ = 0;
    bool enabled_ = true;
    bool visible_;
    std::string tooltip_;
};

// UTF-8 form of a wide string (UTF-32, or UTF-16 where wchar_t has 16 bits);
// unpaired surrogates become U+FFFD. Null gives "".
std::string wideToUtf8(const wchar_t* text);

} // namespace platform
