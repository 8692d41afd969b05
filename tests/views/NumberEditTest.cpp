// Number edit: normalized values to and from the physical text, ',' as the
// decimal point, clamping, and the one-decimal filter of a finished edit.
#include "views/CNumberEdit.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace VSTGUI;

namespace {

// What the editor's read-outs do: a value with a unit.
void dBText(float value, char* text, void* userData)
{
    // The size limit cuts off longer text, so the buffer must hold kTextSize bytes.
    std::snprintf(text, CParamDisplay::kTextSize, "%.2f dB", value);
    // userData must point to an int; counting calls lets a test see that the converter ran.
    ++*static_cast<int*>(userData);
}

// A threshold field of range -60 to 0 dB in an offscreen frame.
class NumberEditRange : public ::testing::Test {
protected:
    // With this range a normalized n stands for -60 + 60 * n dB. Tag 4 is the number the recorded
    // edit events carry.
    void SetUp() override
    {
        listener.editor = &frame.editor;
        edit = new CNumberEdit(CRect(10, 10, 80, 26), &listener, 4, nullptr, nullptr, 0);
        edit->setMin(-60.0f);
        edit->setMax(0.0f);
        edit->setStringConvert(dBText, &conversions);
        frame.get()->addView(edit);
    }

    // Sends one key-down per character, so the text passes through the edit's own key handling.
    // The caller starts editing first.
    void type(const char* text)
    {
        for (const char* p = text; *p; ++p) {
            VstKeyCode key{*p, 0, 0};
            edit->onKeyDown(key);
        }
    }
    void pressEnter()
    {
        // Return is sent as a virtual key with no character, so it ends the edit without adding to
        // the text.
        VstKeyCode key{0, vst::VKEY_RETURN, 0};
        edit->onKeyDown(key);
    }

    OffscreenFrame frame{120, 40};
    RecordingListener listener;
    CNumberEdit* edit = nullptr; // owned by the frame
    int conversions = 0;
};

} // namespace

TEST_F(NumberEditRange, NormalizedValueShowsThePhysicalValue)
{
    edit->setValue(0.5f);
    EXPECT_STREQ(edit->getText(), "-30.00 dB");
    EXPECT_FLOAT_EQ(edit->getRealValue(), -30.0f);
    EXPECT_FLOAT_EQ(edit->getValue(), 0.5f);
    // 1.5 would be 30 dB and -1 would be -120 dB, both outside the range.
    edit->setValue(1.5f);
    EXPECT_STREQ(edit->getText(), "0.00 dB") << "clamped to the maximum";
    edit->setValue(-1.0f);
    EXPECT_STREQ(edit->getText(), "-60.00 dB") << "clamped to the minimum";
    EXPECT_GT(conversions, 0);
}

TEST_F(NumberEditRange, TextIsReadWithCommaAsDecimalPoint)
{
    struct Case {
        const char* text;
        float physical;
    };
    // The maximum is 0, so an expected 0 has two sources: text without a number reads as 0, while
    // 20 is clamped down to it.
    const Case cases[] = {
        {"-12,5", -12.5f},  {"-12.5", -12.5f}, {"-12.50 dB", -12.5f}, // what setValue writes reads back
        {" -7,25", -7.25f}, {"+-3", 0.0f},                            // no number
        {"dB", 0.0f},                                                 // no number reads as 0
        {"", 0.0f},         {"-100", -60.0f},                         // clamped
        {"20", 0.0f},       {"nan", -60.0f},                          // not a number: the minimum
    };
    for (const Case& c : cases) {
        edit->setText(c.text);
        EXPECT_FLOAT_EQ(edit->getRealValue(), c.physical) << '"' << c.text << '"';
    }
    edit->setText("-12,5");
    // (-12.5 + 60) / 60 = 0.7917. This call must come before the next check, because it stores the
    // number read.
    EXPECT_NEAR(edit->getValue(), 0.7917f, 1e-4f);
    // The qualified name picks the base class's version, which returns the stored dB number, not
    // the normalized one.
    EXPECT_FLOAT_EQ(edit->CTextEdit::getValue(), -12.5f) << "getValue stores the number read";
}

TEST_F(NumberEditRange, FinishedEditKeepsOneDecimal)
{
    edit->setValue(0.5f);
    ASSERT_TRUE(edit->beginEditing());
    // The typed text has to replace the -30.00 dB on show; appended to it, the leading number
    // would still be -30.
    type("-12,54");
    pressEnter();
    EXPECT_FALSE(edit->isInlineEditing());
    // The finished text comes from the filter, not from dBText, hence one decimal and no unit.
    EXPECT_STREQ(edit->getText(), "-12.5");
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 4", "changed 4", "end 4"}));
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_NEAR(listener.values[0], (60.0f - 12.5f) / 60.0f, 1e-5f)
        << "the listener reads the typed value, normalized";
}

TEST(NumberEditFilterTest, OneDecimalOfTheTypedNumber)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Text after the number is dropped and the rest is rounded: 3,26 gives 3.3 and 0,96 carries
    // over to 1.0. An exponent counts, so +4.56e1 is 45.6.
    const Case cases[] = {
        {"-12,54", "-12.5"}, {"7", "7.0"},        {"3,26 ms", "3.3"}, {"abc", "0.0"},
        {"", "0.0"},         {"+4.56e1", "45.6"}, {"  0,96", "1.0"},
    };
    for (const Case& c : cases) {
        char input[CParamDisplay::kTextSize];
        char output[CParamDisplay::kTextSize];
        std::snprintf(input, sizeof input, "%s", c.typed);
        CNumberEdit::filterEditText(input, output);
        EXPECT_STREQ(output, c.kept) << '"' << c.typed << '"';
    }
}

TEST(NumberEditTest, WithoutConverterTheTextIsTheNumber)
{
    // setValue replaces the starting text 5: -60 + 0.25 * 60 = -45, and (-45 + 60) / 60 gives 0.25
    // back.
    CNumberEdit edit(CRect(0, 0, 60, 16), nullptr, 1, "5", nullptr, 0);
    edit.setMin(-60.0f);
    edit.setMax(0.0f);
    edit.setValue(0.25f);
    EXPECT_STREQ(edit.getText(), "-45.00");
    EXPECT_FLOAT_EQ(edit.getValue(), 0.25f) << "the text reads back as the value it shows";
}

TEST(NumberEditTest, CommitTextDoesNotClamp)
{
    CNumberEdit edit(CRect(0, 0, 60, 16), nullptr, 1, nullptr, nullptr, 0);
    edit.setMin(-60.0f);
    edit.setMax(0.0f);
    edit.setText("-75,5");
    // Stores the number as read, even below the minimum; clamping is a separate step.
    edit.commitText();
    EXPECT_FLOAT_EQ(edit.CTextEdit::getValue(), -75.5f);
    float v = -75.5f;
    edit.clampValue(v);
    EXPECT_EQ(v, -60.0f);
}

TEST(NumberEditTest, TypeCountAndIncrements)
{
    CNumberEdit edit(CRect(0, 0, 60, 16), nullptr, 1, nullptr, nullptr, 0);
    for (const char* type : {"CNumberEdit", "CTextEdit", "CParamDisplay", "CControl", "CView"})
        EXPECT_TRUE(edit.isTypeOf(type)) << type;
    EXPECT_EQ(edit.getCount(), 10);
    edit.setCount(0);
    EXPECT_EQ(edit.getCount(), 10) << "counts above 0 only";
    edit.setCount(3);
    EXPECT_EQ(edit.getCount(), 3);
    EXPECT_FLOAT_EQ(edit.getCoarseIncrement(), 0.01f);
    EXPECT_FLOAT_EQ(edit.getFineIncrement(), 0.0015f);
    edit.setIncrements(0.1f, 0.01f);
    EXPECT_FLOAT_EQ(edit.getCoarseIncrement(), 0.1f);
    EXPECT_FLOAT_EQ(edit.getFineIncrement(), 0.01f);
}
