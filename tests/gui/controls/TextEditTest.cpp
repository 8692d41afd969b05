/*
 * Types into a text field through the panel and checks its text, caret, selection and focus and
 * what it tells its listener. A click opens the field with its whole text selected; keys then edit
 * a working copy, read by getEditText, while getText keeps the committed text until the field
 * closes. A commit with changed text runs the filter and reports one gesture, whereas Escape or
 * unchanged text does neither. Random keys check that multi-byte characters are never split.
 */
#include "ControlsTestSupport.h"

#include "gui/CTextEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace VSTGUI;
using controlstest::join;
using controlstest::Panel;

constexpr long kTag = 9;

// Upper-cases and brackets the typed text; counts its calls.
struct Filter {
    int calls = 0;
    std::string lastInput;
    static void run(char* input, char* output, void* user)
    {
        auto* f = static_cast<Filter*>(user);
        ++f->calls;
        f->lastInput = input;
        std::string s = "[";
        // toupper is undefined for negative values, and a plain char may be negative for the bytes
        // of a multi-byte character.
        for (const char* c = input; *c; ++c)
            s += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        s += "]";
        // The brackets can push a full-length text past the limit; snprintf then cuts off the end
        // and still terminates it.
        std::snprintf(output, CParamDisplay::kTextSize, "%s", s.c_str());
    }
};

struct EditPanel : Panel {
    EditPanel()
    {
        edit = new CTextEdit(CRect(10, 10, 110, 30), &listener, kTag, "old");
        edit->setTextEditConvert(Filter::run, &filter);
        frame->addView(edit);
        other = new guitest::ProbeView(CRect(10, 100, 50, 140), "other", &events());
        frame->addView(other);
    }
    // The frame belongs to the base and would outlive filter, which is a member here. Letting go
    // of it in the destructor's body ends the field while the filter it points to still exists.
    ~EditPanel() { frame.release(); }
    // Leaves the field open with its text selected and the event list empty, so a test sees only
    // what follows the opening.
    void open()
    {
        click(20, 20);
        events().clear();
    }
    CTextEdit* edit;
    guitest::ProbeView* other;
    Filter filter;
};

TEST(TextEdit, ClickOpensTypingReplacesEnterCommitsThroughTheFilter)
{
    EditPanel p;
    p.click(20, 20);
    ASSERT_TRUE(p.edit->isInlineEditing());
    EXPECT_EQ(p->getFocusView(), p.edit) << "the field takes the keyboard focus";
    EXPECT_EQ(p.edit->getEditText(), "old");
    p.events().clear();
    p.type("ab1"); // the whole text was selected: replaced
    EXPECT_EQ(p.edit->getEditText(), "ab1");
    // 1 means that the field used the key; a key it does not know gives -1.
    EXPECT_EQ(p.key(0, vst::VKEY_RETURN), 1);
    EXPECT_FALSE(p.edit->isInlineEditing());
    EXPECT_EQ(p->getFocusView(), nullptr);
    EXPECT_EQ(p.filter.calls, 1);
    EXPECT_EQ(p.filter.lastInput, "ab1");
    EXPECT_STREQ(p.edit->getText(), "[AB1]");
    EXPECT_TRUE(p.edit->bWasReturnPressed);
    // The listener gets a whole gesture although the numeric value stays 0: the news is the text.
    EXPECT_EQ(join(p.events()), "begin 9 | value 9 0.000 | end 9");
}

TEST(TextEdit, EscapeCancels)
{
    EditPanel p;
    p.open();
    p.type("zzz");
    EXPECT_EQ(p.key(0, vst::VKEY_ESCAPE), 1);
    EXPECT_FALSE(p.edit->isInlineEditing());
    EXPECT_STREQ(p.edit->getText(), "old");
    EXPECT_EQ(p.filter.calls, 0);
    EXPECT_TRUE(p.events().empty()) << join(p.events());
}

// A field committed with the text it opened with (nothing typed, or the
// same text typed again) runs no filter and tells nobody, however closed.
TEST(TextEdit, UntouchedFieldCommitsNothing)
{
    struct Case {
        const char* typed;
        int closeKey; // 0: a click elsewhere
    };
    // The last case types a letter, erases it and types the old text. What counts is the text at
    // closing, not whether keys were pressed.
    const Case cases[] = {
        {"", vst::VKEY_RETURN},
        {"", 0},
        {"old", vst::VKEY_RETURN},
        {"o\bold", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\", closed by " + std::to_string(c.closeKey));
        EditPanel p;
        p.open();
        for (const char* t = c.typed; *t; ++t) {
            if (*t == '\b')
                p.key(0, vst::VKEY_BACK);
            else
                p.type(std::string(1, *t));
        }
        if (c.closeKey != 0)
            p.key(0, static_cast<unsigned char>(c.closeKey));
        else
            p.click(20, 120);
        EXPECT_FALSE(p.edit->isInlineEditing());
        EXPECT_STREQ(p.edit->getText(), "old");
        EXPECT_EQ(p.filter.calls, 0);
        // The click elsewhere lands on the other view, which writes to the same list. The list
        // need not be empty, so entries are searched for the field's tag instead.
        for (const std::string& e : p.events())
            EXPECT_EQ(e.find(" 9"), std::string::npos) << "the field told its listener: " << join(p.events());
    }
}

TEST(TextEdit, ClickElsewhereCommits)
{
    EditPanel p;
    p.open();
    p.type("x");
    p.click(20, 120);
    EXPECT_FALSE(p.edit->isInlineEditing());
    EXPECT_STREQ(p.edit->getText(), "[X]");
    EXPECT_FALSE(p.edit->bWasReturnPressed);
}

TEST(TextEdit, CaretKeys)
{
    struct Case {
        const char* name;
        std::vector<std::pair<long, unsigned char>> keys; // character, virtual key
        const char* text;
        long caret;
    };
    // In the first case the caret goes from 4 to 3, X goes in before the d, and the caret ends
    // after it at 4. At either end of the text, erasing or moving further changes nothing.
    const Case cases[] = {
        {"left then insert", {{0, vst::VKEY_LEFT}, {'X', 0}}, "abcXd", 4},
        {"backspace", {{0, vst::VKEY_BACK}, {0, vst::VKEY_BACK}}, "ab", 2},
        {"home then delete", {{0, vst::VKEY_HOME}, {0, vst::VKEY_DELETE}}, "bcd", 0},
        {"backspace at the start", {{0, vst::VKEY_HOME}, {0, vst::VKEY_BACK}}, "abcd", 0},
        {"delete at the end", {{0, vst::VKEY_END}, {0, vst::VKEY_DELETE}}, "abcd", 4},
        {"right past the end", {{0, vst::VKEY_RIGHT}, {0, vst::VKEY_RIGHT}}, "abcd", 4},
        {"home, right, insert", {{0, vst::VKEY_HOME}, {0, vst::VKEY_RIGHT}, {'-', 0}}, "a-bcd", 2},
    };
    for (const Case& c : cases) {
        EditPanel p;
        p.open();
        p.type("abcd"); // replaces the selection, caret at the end
        for (const auto& [ch, virt] : c.keys)
            p.key(ch, virt);
        EXPECT_EQ(p.edit->getEditText(), c.text) << c.name;
        EXPECT_EQ(p.edit->getCaret(), c.caret) << c.name;
    }
}

TEST(TextEdit, HostKeyFormsAreUnderstood)
{
    // Control characters without a virtual key, keypad keys without a character.
    EditPanel p;
    p.open();
    p.key(0, vst::VKEY_NUMPAD4);
    p.key(0, vst::VKEY_DECIMAL);
    p.key(0, vst::VKEY_NUMPAD2);
    p.key(0, vst::VKEY_SUBTRACT);
    // Erases the minus sign typed just before, which leaves "4.2".
    p.key(8); // backspace
    EXPECT_EQ(p.edit->getEditText(), "4.2");
    p.key(13); // carriage return
    EXPECT_FALSE(p.edit->isInlineEditing());
    EXPECT_STREQ(p.edit->getText(), "[4.2]");
    // The committed text is selected on reopening, so the 9 replaces it in the working copy and
    // the escape below brings it back.
    p.open();
    p.key('9');
    p.key(27); // escape
    EXPECT_STREQ(p.edit->getText(), "[4.2]");
}

TEST(TextEdit, MultiByteCharactersAreErasedWhole)
{
    EditPanel p;
    p.open();
    p.key(0x00E9); // é
    p.key(0x20AC); // €
    EXPECT_EQ(p.edit->getEditText(), "\xC3\xA9\xE2\x82\xAC");
    // The text is 2 + 3 bytes long, and one backspace must take all 3 bytes of the last character.
    p.key(0, vst::VKEY_BACK);
    EXPECT_EQ(p.edit->getEditText(), "\xC3\xA9");
    p.key(0, vst::VKEY_LEFT);
    // The caret counts bytes: one step left goes from 2 to 0, as 1 would be inside the character.
    EXPECT_EQ(p.edit->getCaret(), 0);
}

TEST(TextEdit, TextIsBoundedAndUnknownKeysPassOn)
{
    EditPanel p;
    p.open();
    p.type(std::string(400, 'a'));
    // kTextSize includes the terminator, so the longest text is one byte shorter.
    EXPECT_EQ(p.edit->getEditText().size(), static_cast<std::size_t>(CParamDisplay::kTextSize - 1));
    EXPECT_EQ(p.key(0, vst::VKEY_F5), -1);
    // Without a filter the text is committed as typed, so its length can be checked without the
    // brackets.
    p.edit->setTextEditConvert(static_cast<CTextEdit::EditConvert>(nullptr));
    p.key(0, vst::VKEY_RETURN);
    EXPECT_EQ(std::strlen(p.edit->getText()), static_cast<std::size_t>(CParamDisplay::kTextSize - 1));
}

// Whole characters of UTF-8 only, and offsets on their boundaries.
bool validUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length by its top bits: 0xE2 shifted by 4 is 14, so three bytes.
        // A continuation byte in this place gives 0 and fails. Only this pattern is checked, not
        // overlong forms or surrogates.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// In a text of one two-byte character, offsets 0 and 2 pass and 1 fails. The end is tested first
// because no byte of the text lies there.
bool onBoundary(const std::string& s, long offset)
{
    return offset >= 0 && static_cast<std::size_t>(offset) <= s.size() &&
           (static_cast<std::size_t>(offset) == s.size() ||
            (static_cast<unsigned char>(s[static_cast<std::size_t>(offset)]) & 0xC0) != 0x80);
}

TEST(TextEdit, RandomKeysKeepTheTextWhole)
{
    // Characters of one, two, three and four bytes, so each length gets inserted and erased.
    const long characters[] = {'a', '7', ' ', 0x00E9, 0x20AC, 0x1F600};
    const unsigned char keys[] = {vst::VKEY_BACK,  vst::VKEY_DELETE, vst::VKEY_LEFT,
                                  vst::VKEY_RIGHT, vst::VKEY_HOME,   vst::VKEY_END};
    // The fixed seed gives the same keys on every run, so the key number in a failure message can
    // be reached again.
    std::mt19937 random(5);
    EditPanel p;
    p.open();
    for (int i = 0; i < 5000; ++i) {
        const unsigned char shift = (random() % 3 == 0) ? vst::MODIFIER_SHIFT : 0;
        if (random() % 2)
            p.key(characters[random() % std::size(characters)], 0, shift);
        else
            p.key(0, keys[random() % std::size(keys)], shift);
        const std::string& t = p.edit->getEditText();
        ASSERT_TRUE(validUtf8(t)) << "after key " << i;
        ASSERT_LE(t.size(), static_cast<std::size_t>(CParamDisplay::kTextSize - 1));
        ASSERT_TRUE(onBoundary(t, p.edit->getCaret()))
            << "caret " << p.edit->getCaret() << " after key " << i;
        // The anchor is the selection's other end and needs the same rule, since erasing a
        // selection cuts the text at both.
        ASSERT_TRUE(onBoundary(t, p.edit->getSelectionAnchor())) << "after key " << i;
        if (i % 500 == 0)
            p->renderImage(); // drawing the field with any text
    }
    p.key(0, vst::VKEY_RETURN);
    EXPECT_TRUE(validUtf8(p.edit->getText()));
}

TEST(TextEdit, ValueToTextDecidesTheShownText)
{
    Panel p;
    auto* edit = new CTextEdit(CRect(0, 0, 60, 20), nullptr, 0, "typed");
    p->addView(edit);
    // The converter outranks the text given to the constructor: after a render, 0.5 reads "0.50"
    // and "typed" is gone.
    edit->setStringConvert([](float v, char* t) { std::snprintf(t, 32, "%.2f", v); });
    edit->setValue(0.5f);
    p->renderImage();
    EXPECT_STREQ(edit->getText(), "0.50");
}

TEST(TextEdit, OpenFieldIsDrawnWithItsTextAndCaret)
{
    EditPanel p;
    p.open();
    p.type("wide text");
    // Closes the field so that its shut look can be taken first, as the reference for the edge
    // pixel.
    p.edit->endEditing(false);
    const CColor shutEdge = p->renderImage().pixel(10, 20); // images share pixels: read now
    p.open();
    p.type("wide text");
    const PixelImage open = p->renderImage();
    // The open field draws its own box: its edge is the focus colour.
    EXPECT_NE(open.pixel(10, 20), shutEdge);
    long lit = 0;
    // Staying 2 pixels inside the field keeps the edge of its box out of the count.
    for (CCoord x = 12; x < 108; ++x)
        for (CCoord y = 12; y < 28; ++y)
            if (guitest::near(open.pixel(x, y), CColor{232, 235, 240, 255}, 60))
                ++lit;
    EXPECT_GT(lit, 20) << "typed text in light colour";
}

} // namespace
