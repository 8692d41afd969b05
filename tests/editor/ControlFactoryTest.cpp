// The control factory: type words, sizes and backgrounds, slider travel,
// meters, text controls, "User" records and every failure message.
#include "EditorFixture.h"

#include "gui/CAnimKnob.h"
#include "gui/CFrame.h"
#include "gui/CHorizontalSlider.h"
#include "gui/CKickButton.h"
#include "gui/CKnob.h"
#include "gui/COnOffButton.h"
#include "gui/CParamDisplay.h"
#include "gui/CTextEdit.h"
#include "gui/CVerticalSlider.h"
#include "gui/CViewContainer.h"
#include "gui/CVuMeter.h"
#include "platform/SystemColors.h"
#include "views/CAboutBox.h"
#include "views/CAnimLogKnob.h"
#include "views/CLogKnob.h"
#include "views/CNumberEdit.h"
#include "views/CVstWButton.h"
#include "views/CVuMeterPH.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>

using namespace editortest;
using namespace VSTGUI;

namespace {

// typeid on the dereferenced pointer gives the object's own class, so a CLogKnob is told apart
// from the CKnob it derives from, which a dynamic_cast would accept. A null view gets a name of
// its own because typeid would throw on it.
std::string typeName(const CView* v) { return v ? typeid(*v).name() : "(none)"; }

// The same attributes go to every type word, so the word alone decides the class. "knob" beside
// "knob_log" shows that the longer word is not taken for its beginning, and "dial" and "knob" are
// two words for one class.
TEST(ControlFactory, TypeWordsIgnoreCaseAndMatchWholeWords)
{
    struct Case {
        const char* type;
        const std::type_info& expected;
    } cases[] = {
        {"knob", typeid(CKnob)},
        {"Knob", typeid(CKnob)},
        {"KNOB", typeid(CKnob)},
        {"dial", typeid(CKnob)},
        {"knob_log", typeid(CLogKnob)},
        {"KNOB_LOG", typeid(CLogKnob)},
        {"HSlider", typeid(CHorizontalSlider)},
        {"horizontalslider", typeid(CHorizontalSlider)},
        {"VSlider", typeid(CVerticalSlider)},
        {"VerticalSlider", typeid(CVerticalSlider)},
        {"display", typeid(CParamDisplay)},
        {"TEXTEDIT", typeid(CTextEdit)},
        {"AnimKnob", typeid(CAnimKnob)},
        {"animknob_log", typeid(CAnimLogKnob)},
        {"meterled", typeid(CVuMeter)},
    };
    for (const Case& c : cases) {
        const std::string element =
            std::string("<") + c.type +
            " name=\"It\" size=\"10,10,20,20\" parameter=\"Gain\" background=\"strip\""
            " handle=\"handle\"/>";
        // Declared before the harness so that messages raised while the window is being built are
        // caught and can be printed when no control appears.
        MessageCapture capture;
        EditorHarness h(element);
        const CView* v = h.view("It");
        ASSERT_NE(v, nullptr) << c.type << ": " << capture.list();
        EXPECT_EQ(typeName(v), c.expected.name()) << c.type;
        EXPECT_TRUE(h.frame()->isChild(const_cast<CView*>(v))) << c.type;
    }
}

TEST(ControlFactory, KnobsTakeTheirBackgroundOrTheWindowsPartUnderThem)
{
    // On the blue right half of the window background, at x = 150.
    EditorHarness h(R"(
      <knob name="Own" size="20,20,20,20" background="knob"/>
      <knob name="Window" size="150,20,20,20"/>
    )");
    h.editor->m_bTransparent = true;
    CKnob* own = h.control<CKnob>("Own");
    CKnob* window = h.control<CKnob>("Window");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(own->getBackground(), h.editor->getBitmaps().get(kKnob));
    EXPECT_TRUE(own->getTransparency()) << "own background: transparency from the editor";
    // Without a bitmap of its own the knob shares the window's whole background bitmap, not a
    // cut-out copy, so it has to draw from its own position in it; the pixels below check that.
    EXPECT_EQ(window->getBackground(), h.editor->getBitmaps().get(kBackground));
    EXPECT_FALSE(window->getTransparency()) << "window background: flag left alone";

    // The window knob draws the part of the background under itself (blue),
    // not the background's top-left corner (red).
    const PixelImage image = h.frame()->renderImage();
    const CColor corner = image.pixel(151, 21);
    EXPECT_EQ(corner.blue, 255) << "got " << int(corner.red) << "," << int(corner.green) << ","
                                << int(corner.blue);
    EXPECT_EQ(corner.red, 0);
    const CColor ownCorner = image.pixel(21, 21);
    EXPECT_EQ(ownCorner.green, 255) << "own background drawn";
}

// A width and height of -1 ask for the bitmap's size, the background before the handle.
// FromBackground names both and gets the 20 by 20 background: 5 + 20 = 25 each way. FromHandle has
// only the 10 by 20 handle: 5 + 10 = 15 and 50 + 20 = 70. The rectangles hold left, top, right and
// bottom, not width and height.
TEST(ControlFactory, SizesComeFromTheBitmapsWhenMissing)
{
    EditorHarness h(R"(
      <knob name="FromBackground" size="5,5,-1,-1" background="knob" handle="vhandle"/>
      <knob name="FromHandle" size="5,50,-1,-1" handle="vhandle"/>
    )");
    EXPECT_EQ(h.view("FromBackground")->getViewSize(), CRect(5, 5, 25, 25));
    EXPECT_EQ(h.view("FromHandle")->getViewSize(), CRect(5, 50, 15, 70));
}

// The handle's corner runs over the control's length less the handle's: 100 - 20 = 80, so H goes
// from x 10 to 90 and V between y 0 and 80. A vertical slider has 0 at the bottom, hence y 80 for
// the value 0. The styles "right" and "top" move 0 to the other end; the coordinate across the
// travel stays put.
TEST(ControlFactory, SliderHandlesTravelOverTheControlLessTheHandle)
{
    EditorHarness h(R"(
      <HSlider name="H" size="10,50,100,10" parameter="P5" handle="handle"/>
      <HSlider name="HRight" size="10,70,100,10" parameter="P6" handle="handle" style="right"/>
      <VSlider name="V" size="150,0,10,100" parameter="P7" handle="vhandle"/>
      <VSlider name="VTop" size="170,0,10,100" parameter="P8" handle="vhandle" style="top"/>
      <HSlider name="HCase" size="10,30,100,10" parameter="P9" handle="handle" style="Right"/>
      <VSlider name="VCase" size="130,0,10,100" parameter="P10" handle="vhandle" style="TOP"/>
    )");
    struct Case {
        const char* name;
        float value;
        CCoord left;
        CCoord top;
    } cases[] = {
        {"H", 0.0f, 10, 50},
        {"H", 1.0f, 90, 50},
        {"HRight", 0.0f, 90, 70},
        {"HRight", 1.0f, 10, 70},
        {"V", 0.0f, 150, 80},
        {"V", 1.0f, 150, 0},
        {"VTop", 0.0f, 170, 0},
        {"VTop", 1.0f, 170, 80},
        // Style words other than "noMouse" are compared with their case.
        {"HCase", 0.0f, 10, 30},
        {"VCase", 0.0f, 130, 80},
    };
    for (const Case& c : cases) {
        auto* slider = h.control<CSlider>(c.name);
        ASSERT_NE(slider, nullptr) << c.name;
        slider->setValue(c.value);
        const CRect handle = slider->getHandleRect();
        EXPECT_EQ(handle.left, c.left) << c.name << " at " << c.value;
        EXPECT_EQ(handle.top, c.top) << c.name << " at " << c.value;
    }
    // The slider's default is the parameter's (0.5 of 0..1).
    EXPECT_FLOAT_EQ(h.control<CSlider>("H")->getDefaultValue(), 0.5f);
}

// The control is 8 wide and 120 high, the reverse of what the counts would need if they came from
// its size. "horizontal" takes the unlit bitmap's width, 120; the other styles here, the empty one
// included, take its height, 8.
TEST(ControlFactory, MeterLedCountsComeFromTheUnlitBitmap)
{
    struct Case {
        bool peakHold;
        const char* style;
        long leds;
    } cases[] = {
        {false, "horizontal", 120},
        {false, "", 8},
        {false, "Horizontal", 8}, // compared with its case
        {true, "horizontal", 120},
    };
    for (const Case& c : cases) {
        EditorHarness h(std::string("<MeterLED name=\"M\" size=\"10,80,8,120\" parameter=\"Meter\" "
                                    "background=\"meterOff\" handle=\"meterOn\" style=\"") +
                            c.style + "\"/>",
                        false);
        // The harness was told not to open yet: the flag picks the meter's class when the controls
        // are made, so it has to be set before open().
        h.editor->m_bPeakHoldMeters = c.peakHold;
        ASSERT_TRUE(h.editor->open(nullptr));
        if (c.peakHold) {
            auto* meter = h.control<CVuMeterPH>("M");
            ASSERT_NE(meter, nullptr) << typeName(h.view("M"));
            EXPECT_EQ(meter->getSteps(), c.leds);
        } else {
            auto* meter = h.control<CVuMeter>("M");
            ASSERT_NE(meter, nullptr) << typeName(h.view("M"));
            EXPECT_EQ(meter->getNbLed(), c.leds) << "style '" << c.style << "'";
        }
        EXPECT_TRUE(h.record("M").bIdleRefresh);
        EXPECT_FALSE(h.record("M").bNormalized);
    }
}

TEST(ControlFactory, DisplaysGetPlainValuesAndTheEditorsText)
{
    EditorHarness h(R"(
      <display name="D" size="10,10,60,12" parameter="Gain" fgColor="300,20,-1,255" bgColor="1,2,3,4"/>
      <display name="Plain" size="10,30,60,12" parameter="Gain"/>
      <display name="System" size="10,50,60,12" bgColor="systemColorBack"/>
      <display name="Spaced" size="10,70,60,12" fgColor=" 10, 20, 30, 40 " bgColor="1,2,3"/>
    )");
    auto* display = h.control<CParamDisplay>("D");
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(h.record("D").bNormalized);
    // Plain means in the parameter's own units: -12 + 0.5 * 36 = 6. With bNormalized set the
    // display would hold 0.5 instead.
    h.editor->setParameter(0, 0.5f); // Gain -12..24: 6 dB
    EXPECT_FLOAT_EQ(display->getValue(), 6.0f);
    char text[256] = {};
    display->valueToText(display->getValue(), text);
    EXPECT_STREQ(text, "6.0");
    EXPECT_EQ(display->getTag(), h.find("D"));
    // Colours modulo 256; none given: the editor's defaults.
    EXPECT_EQ(display->getFontColor(), (CColor{44, 20, 255, 255}));
    // Of the text colour above, 300 becomes 300 - 256 = 44 and -1 becomes 256 - 1 = 255; the
    // numbers here are in range and stay as written.
    EXPECT_EQ(display->getBackColor(), (CColor{1, 2, 3, 4}));
    auto* plain = h.control<CParamDisplay>("Plain");
    EXPECT_EQ(plain->getFontColor(), (CColor{255, 255, 255, 255}));
    EXPECT_EQ(plain->getBackColor(), (CColor{0, 0, 0, 255}));
    EXPECT_EQ(plain->getFont()->getSize(), 9);
    EXPECT_EQ(plain->getStyle() & 0x8000, 0);
    // The desktop's colour behind a text control: the button face, and the style bit.
    auto* system = h.control<CParamDisplay>("System");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getStyle() & 0x8000, 0x8000);
    const platform::Rgba face = platform::systemColor(platform::SystemColor::ButtonFace);
    EXPECT_EQ(system->getBackColor(), (CColor{face.red, face.green, face.blue, 255}));
    // Blanks around the numbers are read over; three numbers are no colour.
    auto* spaced = h.control<CParamDisplay>("Spaced");
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(spaced->getFontColor(), (CColor{10, 20, 30, 40}));
    EXPECT_EQ(spaced->getBackColor(), (CColor{0, 0, 0, 255}));
}

TEST(ControlFactory, TextEditsUseTheTextRectangleAndTheEditorsFilter)
{
    EditorHarness h(R"(<textEdit name="T" size="10,10,60,12" background="bg"/>)");
    auto* edit = h.control<CTextEdit>("T");
    ASSERT_NE(edit, nullptr);
    // The text rectangle ends one unit short on the right and bottom: 10 + 60 - 1 = 69 and 10 + 12
    // - 1 = 21.
    EXPECT_EQ(edit->getViewSize(), CRect(10, 10, 69, 21));
    // On the window's background it draws the part under itself.
    EXPECT_EQ(edit->getBackOffset(), CPoint(10, 10));
}

TEST(ControlFactory, NoMouseStyleDisablesTheMouse)
{
    // The style is in capitals and still counts: "noMouse" is matched without regard to case,
    // unlike "right" and "top". The second knob shows that the mouse is on by default.
    EditorHarness h(R"(
      <knob name="Quiet" size="10,10,20,20" background="knob" style="NOMOUSE"/>
      <knob name="Loud" size="40,10,20,20" background="knob"/>
    )");
    EXPECT_FALSE(h.view("Quiet")->getMouseEnabled());
    EXPECT_TRUE(h.view("Loud")->getMouseEnabled());
}

TEST(ControlFactory, UserRecordsMakeNothing)
{
    EditorHarness h(R"(
      <User name="Mine" size="10,10,20,20" background="knob"/>
      <knob name="After" size="40,10,20,20" background="knob"/>
    )");
    EXPECT_EQ(h.view("Mine"), nullptr);
    // Asking for the record directly makes nothing either and returns false, and the count below
    // stays at 1, the knob from the second record. The first record still keeps its index, which
    // h.find returns.
    EXPECT_FALSE(h.editor->createControl(10, 10, 20, 20, h.find("Mine"), -1, nullptr, nullptr));
    EXPECT_NE(h.view("After"), nullptr);
    EXPECT_EQ(h.editor->getControlCount(), 1);
}

TEST(ControlFactory, ContainersHoldTheirRecordsAndReachTheFrame)
{
    EditorHarness h(R"(<container name="Box" size="10,10,100,50" background="knob"/>)");
    // Every opening reads the description again; the first container keeps
    // number 1 however often the window opens, far beyond the 64 entries.
    for (int opening = 1; opening <= 80; ++opening) {
        // The harness has already opened the window once, so each round checks the present
        // opening, then closes and reopens for the next. A number that grew with each reading
        // would fail at opening 2, and an entry used up each time would run out after 64.
        EXPECT_EQ(h.record("Box").container, 1) << "opening " << opening;
        CViewContainer* box = h.editor->getContainer(1);
        ASSERT_NE(box, nullptr) << "opening " << opening;
        EXPECT_TRUE(h.frame()->isChild(box));
        EXPECT_EQ(box->getViewSize(), CRect(10, 10, 110, 60));
        EXPECT_EQ(h.view("Box"), nullptr) << "a container is not a control";
        h.editor->close();
        ASSERT_TRUE(h.editor->open(nullptr));
    }
}

// A bad record is reported and the rest of the description is still built. Of these cases only the
// knob with no size and no bitmap makes a control in spite of its message. The caption is the
// record's name for that knob, "Assertion" for a missing bitmap and the type word as written for
// an unknown type.
TEST(ControlFactory, EveryFailureIsReported)
{
    struct Case {
        const char* element;
        const char* caption;
        const char* text;
        bool makesControl;
    } cases[] = {
        {R"(<knob name="Sizeless" size="5,5,-1,-1"/>)", "Sizeless", "BackgroundBitmap Invalid", true},
        {R"(<AboutBox name="About" size="0,0,60,40"/>)", "Assertion", "AboutBox has no Bitmap", false},
        {R"(<MeterLED name="M" size="0,0,8,120" handle="meterOn"/>)", "Assertion",
         "MeterLED has no BackgroundBitmap", false},
        {R"(<MeterLED name="M" size="0,0,8,120" background="meterOff"/>)", "Assertion",
         "MeterLED has no HandleBitmap", false},
        {R"(<Slidr name="S" size="0,0,8,120"/>)", "Slidr", "No standard control found", false},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        EditorHarness h(std::string(c.element) +
                        R"(<knob name="Later" size="100,10,20,20" background="knob"/>)");
        EXPECT_TRUE(capture.contains(c.caption, c.text)) << c.element << ": " << capture.list();
        // Index 0 is the faulty record's own slot. It stays empty when nothing was made: the later
        // knob does not move up into it, so indices still match the records.
        EXPECT_EQ(h.editor->getControl(0) != nullptr, c.makesControl) << c.element;
        EXPECT_NE(h.view("Later"), nullptr) << "later records still get their controls";
        EXPECT_EQ(h.editor->getControlCount(), c.makesControl ? 2 : 1) << c.element;
    }
}

// An animated knob does not fall back on the window's background as a plain knob does: without a
// strip no control is made, so NoStrip is null.
TEST(ControlFactory, AnimatedKnobsNeedAStripAndCountItsImages)
{
    MessageCapture capture;
    EditorHarness h(R"(
      <AnimKnob name="Strip" size="10,10,20,20" parameter="P5" background="strip"/>
      <AnimKnob name="NoStrip" size="40,10,20,20" parameter="P5"/>
    )");
    auto* knob = h.control<CAnimKnob>("Strip");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getNumSubPixmaps(), 10);
    EXPECT_EQ(knob->getHeightOfOneImage(), 20);
    EXPECT_FLOAT_EQ(knob->getDefaultValue(), 0.5f);
    EXPECT_EQ(h.view("NoStrip"), nullptr);
}

// The value v is stored as the position log_b(1 + v * (b - 1)). For v = 0.1 and base 10 that is
// log10(1.9), about 0.279; a base of -3 has no logarithm, and the knob uses 2, giving log2(1.1),
// about 0.1375.
TEST(ControlFactory, LogKnobsTakeTheRecordsBase)
{
    EditorHarness h(R"(
      <knob_log name="Ten" size="10,10,20,20" background="knob" base="10"/>
      <knob_log name="Bad" size="40,10,20,20" background="knob" base="-3"/>
    )");
    auto* ten = h.control<CLogKnob>("Ten");
    auto* bad = h.control<CLogKnob>("Bad");
    ASSERT_NE(ten, nullptr);
    ASSERT_NE(bad, nullptr);
    ten->setValue(0.1f);
    bad->setValue(0.1f);
    // Stored positions: log10(1.9) for base 10, log2(1.1) for base 2.
    EXPECT_NEAR(ten->CKnob::getValue(), 0.27875f, 1e-4f);
    // Naming CKnob:: turns off virtual dispatch, so this reads the position the base class holds
    // and not the value as CLogKnob presents it.
    EXPECT_NEAR(bad->CKnob::getValue(), 0.13750f, 1e-4f);
}

// Four type words share one class, CVstWButton, and differ in the kind of native button inside it;
// the radio button alone has a font height of 13. Case is ignored in these words too, as the last
// one shows.
TEST(ControlFactory, DesktopButtonsGetTheirModeFontTextAndTooltip)
{
    using Kind = platform::NativeButton::Kind;
    struct Case {
        const char* type;
        Kind kind;
        int fontHeight;
    } cases[] = {
        {"WinButton", Kind::PushButton, 12},
        {"WinCheckBox", Kind::CheckBox, 12},
        {"WinRadioButton", Kind::RadioButton, 13},
        {"winkickbutton", Kind::KickButton, 12},
    };
    for (const Case& c : cases) {
        EditorHarness h(
            std::string("<") + c.type +
            R"( name="B" size="10,10,80,20" parameter="P5" ButtonText="Reset" ToolTip="all \a once"/>)");
        auto* button = h.control<CVstWButton>("B");
        ASSERT_NE(button, nullptr) << c.type << " made " << typeName(h.view("B"));
        ASSERT_NE(button->getButton(), nullptr) << c.type;
        EXPECT_EQ(button->getButton()->kind(), c.kind) << c.type;
        EXPECT_EQ(button->getButton()->fontFace(), "Tahoma") << c.type;
        EXPECT_EQ(button->getButton()->fontHeight(), c.fontHeight) << c.type;
        EXPECT_EQ(button->getButton()->text(), "Reset") << c.type;
        // The raw string hands over a backslash and an a, not the bell character. The tooltip has
        // an a with a grave accent in their place, which is the two bytes C3 A0 in UTF-8.
        EXPECT_EQ(button->getButton()->tooltip(), "all \xC3\xA0 once") << c.type;
        EXPECT_EQ(button->getButton()->id(), h.find("B")) << c.type;
        EXPECT_TRUE(h.record("B").bNormalized) << c.type;
    }
}

TEST(ControlFactory, NumberEditsTakeTheParametersRangeAndSteps)
{
    EditorHarness h(R"(<edit name="E" size="10,10,60,12" parameter="Gain"/>)");
    auto* edit = h.control<CNumberEdit>("E");
    ASSERT_NE(edit, nullptr) << typeName(h.view("E"));
    EXPECT_EQ(edit->getViewSize(), CRect(10, 10, 69, 21)) << "the text rectangle";
    EXPECT_FLOAT_EQ(edit->getMin(), -12.0f);
    EXPECT_FLOAT_EQ(edit->getMax(), 24.0f);
    // The limits are in decibels but the default is normalized: 0 dB lies 12 above the minimum of
    // -12 in a range of 36, so 12 / 36.
    EXPECT_FLOAT_EQ(edit->getDefaultValue(), 12.0f / 36.0f);
    // Gain: 36 dB in steps of 0.5 are 72 steps.
    EXPECT_NEAR(edit->getCoarseIncrement(), 1.0f / 72.0f, 1e-6f);
    EXPECT_NEAR(edit->getFineIncrement(), 0.1f / 72.0f, 1e-6f);
    EXPECT_TRUE(h.record("E").bNormalized);
    // Normalized from the editor, physical in the text (through the editor's "%.1f").
    h.editor->setParameter(0, 0.5f);
    EXPECT_FLOAT_EQ(edit->getRealValue(), 6.0f);
    EXPECT_STREQ(edit->getText(), "6.0");
}

TEST(ControlFactory, NumberEditsOfContinuousParametersKeepFiniteIncrements)
{
    // Meter has step 0, so no steps: 1 / 0 would make every increment endless.
    EditorHarness h(R"(<edit name="E" size="10,10,60,12" parameter="Meter"/>)");
    auto* edit = h.control<CNumberEdit>("E");
    ASSERT_NE(edit, nullptr) << typeName(h.view("E"));
    // Guards the premise: were Meter given a step, the division would be an ordinary one and the
    // test would prove nothing. 21 is Meter's index in the table.
    ASSERT_FLOAT_EQ(h.table.getSteps(21), 0.0f);
    EXPECT_TRUE(std::isfinite(edit->getCoarseIncrement())) << edit->getCoarseIncrement();
    EXPECT_TRUE(std::isfinite(edit->getFineIncrement())) << edit->getFineIncrement();
    // Finite is not enough: an increment of 0 would leave the value where it is at every step.
    EXPECT_GT(edit->getCoarseIncrement(), 0.0f);
    EXPECT_FLOAT_EQ(edit->getMin(), -60.0f);
    EXPECT_FLOAT_EQ(edit->getMax(), 0.0f);
}

TEST(ControlFactory, AboutBoxesShowTheirPictureOverTheWindow)
{
    // Each record names one bitmap, A as background and B as handle. The editor keeps a single
    // about box, so the record that comes last in the description is the one it returns.
    EditorHarness h(R"(
      <AboutBox name="A" size="0,0,60,40" background="about"/>
      <AboutBox name="B" size="60,0,20,10" handle="knob"/>
    )");
    auto* a = h.control<CAboutBox>("A");
    auto* b = h.control<CAboutBox>("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getTag(), -1) << "about boxes send nothing to the editor";
    EXPECT_EQ(a->getBackground(), h.editor->getBitmaps().get(kAbout));
    EXPECT_EQ(b->getBackground(), h.editor->getBitmaps().get(kKnob))
        << "the handle when there is no background";
    EXPECT_EQ(h.editor->getAboutBox(), b) << "the last one made";
}

TEST(ControlFactory, CreationOperationsMakeListenedControlsInTheFrame)
{
    // An empty description leaves the frame without controls, so its views are just the ones made
    // below, in the order of the table.
    EditorHarness h("");
    TestEditor& e = *h.editor;
    CBitmap* knob = e.getBitmaps().get(kKnob);
    CBitmap* strip = e.getBitmaps().get(kStrip);
    CBitmap* vhandle = e.getBitmaps().get(kVHandle);
    CBitmap* handle = e.getBitmaps().get(kHandle);
    // The buttons are given a point instead of a rectangle: the 20 by 20 knob bitmap makes a
    // button 10 high, 5 to 15, and the 200 high strip one of 100, 30 to 130.
    struct Case {
        const char* what;
        std::function<CControl*()> make;
        const std::type_info& type;
        CRect size;
    } cases[] = {
        // Buttons: the bitmap's width and half its height (two states).
        {"on-off by id", [&] { return e.createOnOffButton(CPoint(5, 5), 7, kKnob); }, typeid(COnOffButton),
         CRect(5, 5, 25, 15)},
        {"kick", [&] { return e.createKickButton(CPoint(5, 30), 8, strip); }, typeid(CKickButton),
         CRect(5, 30, 25, 130)},
        {"knob", [&] { return e.createKnob(CRect(40, 5, 60, 25), 9, knob, nullptr); }, typeid(CKnob),
         CRect(40, 5, 60, 25)},
        {"knob on window", [&] { return e.createKnob(CRect(70, 5, 90, 25), 10, nullptr); }, typeid(CKnob),
         CRect(70, 5, 90, 25)},
        {"anim knob", [&] { return e.createAnimKnob(CRect(100, 5, 120, 25), 11, strip); }, typeid(CAnimKnob),
         CRect(100, 5, 120, 25)},
        {"vertical slider", [&] { return e.createVerticalSlider(CRect(130, 0, 140, 100), 12, vhandle); },
         typeid(CVerticalSlider), CRect(130, 0, 140, 100)},
        {"horizontal slider",
         [&] { return e.createHorizontalSlider(CRect(0, 90, 100, 100), 13, handle, knob); },
         typeid(CHorizontalSlider), CRect(0, 90, 100, 100)},
        {"display", [&] { return e.createParamDisplay(CRect(150, 5, 190, 15), 14); }, typeid(CParamDisplay),
         CRect(150, 5, 190, 15)},
        {"text edit", [&] { return e.createTextEdit(CRect(150, 20, 190, 30), 15); }, typeid(CTextEdit),
         CRect(150, 20, 190, 30)},
    };
    for (const Case& c : cases) {
        CControl* control = c.make();
        ASSERT_NE(control, nullptr) << c.what;
        EXPECT_EQ(typeName(control), c.type.name()) << c.what;
        EXPECT_EQ(control->getViewSize(), c.size) << c.what;
        // As listener the editor hears of the control's changes; without it a control would move
        // and no parameter would follow.
        EXPECT_EQ(control->getListener(), h.editor) << c.what;
        EXPECT_TRUE(h.frame()->isChild(control)) << c.what;
    }
    CControl* about = e.createAboutBox(CRect(0, 0, 60, 40), e.getBitmaps().get(kAbout));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(typeName(about), typeid(CAboutBox).name());
    EXPECT_EQ(e.getAboutBox(), about);
    // The indices are row numbers of the table, counted from 0: 4 is the animated knob and 7 the
    // display. A row put in before them shifts both, and the cast could then give null.
    EXPECT_EQ(dynamic_cast<CAnimKnob*>(h.frame()->getView(4))->getNumSubPixmaps(), 10);
    EXPECT_EQ(dynamic_cast<CParamDisplay*>(h.frame()->getView(7))->getFont()->getSize(), 9);
    // No bitmap where one is needed: nothing is made.
    EXPECT_EQ(e.createOnOffButton(CPoint(0, 0), 1, 9999), nullptr);
    EXPECT_EQ(e.createVerticalSlider(CRect(0, 0, 10, 10), 1, nullptr), nullptr);
    // Without adding, the caller owns the control.
    CControl* loose = e.createKnob(CRect(0, 0, 10, 10), 1, knob, nullptr, false);
    ASSERT_NE(loose, nullptr);
    EXPECT_FALSE(h.frame()->isChild(loose));
    // forget() gives up the test's reference. The controls added above belong to the frame, so
    // calling it on them would release them twice.
    loose->forget();
}

} // namespace
