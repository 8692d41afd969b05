// Trisect's number fields and Solo button with the real plug-in object and a
// host that records what it receives: a field changes its parameter only when
// the user typed a number, and then inside one gesture; the Solo button and
// the crossover display read Solo as the host's display text does.
#include "EditorFixture.h"
#include "editor/APTrisectEditor.h"
#include "gui/CFrame.h"
#include "plugin/APTrisectOpcodes.h"
#include "plugin/APTrisectPlugIn.h"
#include "views/CFrequencyPlot.h"
#include "views/CNumberEdit.h"
#include "views/CVstWButton.h"
#include "vst2/VstPlugIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using VSTGUI::CPoint;

namespace {

struct HostCall {
    vst::int32 opcode;
    vst::int32 index;
};
std::vector<HostCall> hostCalls;

vst::VstIntPtr recordingHost(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::VstIntPtr, void*, float)
{
    if (opcode == vst::audioMasterVersion)
        return vst::kVstVersion;
    if (opcode == vst::audioMasterAutomate || opcode == vst::audioMasterBeginEdit ||
        opcode == vst::audioMasterEndEdit)
        hostCalls.push_back({opcode, index});
    return 0;
}

class PlugInInstance : public TrisectVstPlugIn {
public:
    PlugInInstance() : TrisectVstPlugIn(recordingHost) { initialize(); }
    COpcodesBasis& table() { return *getOpcodes(); }
};

// The instance's editor, opened on an offscreen frame.
class TrisectFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor = dynamic_cast<APTrisectEditor*>(plugIn.getEditor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->open(nullptr));
        hostCalls.clear();
    }
    void TearDown() override
    {
        if (editor->isOpen())
            editor->close();
        hostCalls.clear();
    }

    int find(const char* name) const
    {
        const int i = editortest::recordIndex(*editor, name);
        if (i < 0)
            ADD_FAILURE() << "no record " << name;
        return i;
    }
    CPoint centre(int record) const
    {
        const ControlRecord& r = editor->getRecords()[record];
        return CPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    void click(CPoint where)
    {
        editor->getFrame()->onMouseDown(where, VSTGUI::kLButton);
        editor->getFrame()->onMouseUp(where, 0);
    }
    void key(long character, unsigned char virt = 0)
    {
        vst::VstKeyCode k{static_cast<vst::int32>(character), virt, 0};
        editor->getFrame()->onKeyDown(k);
    }
    // The host's calls for one parameter, in order: "begin automate end".
    static std::string callsFor(int index)
    {
        std::string s;
        for (const HostCall& c : hostCalls) {
            if (c.index != index)
                continue;
            if (!s.empty())
                s += ' ';
            s += c.opcode == vst::audioMasterAutomate    ? "automate"
                 : c.opcode == vst::audioMasterBeginEdit ? "begin"
                                                         : "end";
        }
        return s;
    }
    std::string shownText(int record, float physical)
    {
        char t[CEditorBasis::kTextBytes] = {};
        editor->getDisplayText(physical, t, record);
        return t;
    }

    PlugInInstance plugIn;
    APTrisectEditor* editor = nullptr; // owned by the plug-in object
};

enum class Commit { Return, Tab, ClickElsewhere, Escape };

const char* commitName(Commit c)
{
    switch (c) {
    case Commit::Return:
        return "Return";
    case Commit::Tab:
        return "Tab";
    case Commit::ClickElsewhere:
        return "a click elsewhere";
    default:
        return "Escape";
    }
}

TEST_F(TrisectFields, ChangeTheirParameterOnlyForATypedNumber)
{
    struct Case {
        const char* field;
        float before;      // physical value the field shows when opened
        const char* typed; // null: nothing typed
        Commit commit;
        float after;      // physical value afterwards
        const char* sent; // the host's calls for the field's parameter
    };
    const char* const none = "";
    const char* const gesture = "begin automate end";
    const Case cases[] = {
        // Untouched: nothing changes and nothing is sent, however committed.
        {"EditThresh1", -23.12f, nullptr, Commit::Return, -23.12f, none},
        {"EditThresh1", -23.12f, nullptr, Commit::Tab, -23.12f, none},
        {"EditThresh1", -23.12f, nullptr, Commit::ClickElsewhere, -23.12f, none},
        {"EditAttack1", 27.64f, nullptr, Commit::Return, 27.64f, none},
        {"EditGain", 3.456f, nullptr, Commit::Tab, 3.456f, none},
        // The shown text typed again is no edit either.
        {"EditThresh1", -23.12f, "-23.12 dB", Commit::Return, -23.12f, none},
        // Text that does not start with a number puts the shown value back.
        {"EditThresh1", -23.12f, "abc", Commit::Return, -23.12f, none},
        {"EditAttack1", 27.64f, "abc", Commit::Tab, 27.64f, none},
        {"EditThresh1", -23.12f, "", Commit::Return, -23.12f, none},
        {"EditGain", 3.456f, "dB", Commit::ClickElsewhere, 3.456f, none},
        {"EditRelease2", 120.5f, "nan", Commit::Return, 120.5f, none},
        {"EditRatio3", 2.5f, "x2", Commit::Return, 2.5f, none},
        // Escape drops even a typed number.
        {"EditThresh1", -23.12f, "-5", Commit::Escape, -23.12f, none},
        // A typed number is kept with one decimal, clamped to the range.
        {"EditThresh1", -23.12f, "-12.57", Commit::Return, -12.6f, gesture},
        {"EditThresh1", -23.12f, "-12,54", Commit::Tab, -12.5f, gesture},
        {"EditAttack1", 27.64f, "5 ms", Commit::ClickElsewhere, 5.0f, gesture},
        {"EditThresh1", -23.12f, "-100", Commit::Return, -60.0f, gesture},
        {"EditRelease2", 120.5f, "250", Commit::Return, 250.0f, gesture},
        {"EditGain", 3.456f, "-23.12", Commit::Return, -12.0f, gesture},
    };
    COpcodesBasis& table = plugIn.table();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " showing " + std::to_string(c.before) + ", " +
                     (c.typed ? "typed \"" + std::string(c.typed) + "\"" : "untouched") + ", then " +
                     commitName(c.commit));
        const int record = find(c.field);
        ASSERT_GE(record, 0);
        auto* edit = dynamic_cast<CNumberEdit*>(editor->getControl(record));
        ASSERT_NE(edit, nullptr);
        const int p = editor->getRecords()[record].parameter;
        plugIn.setParameter(p, table.normalize(p, c.before));
        const float before = table.getPhysical(p);
        ASSERT_NEAR(before, c.before, 1e-4f);
        hostCalls.clear();

        click(centre(record));
        ASSERT_TRUE(edit->isInlineEditing());
        ASSERT_EQ(edit->getEditText(), shownText(record, before)) << "the field opens with the shown value";
        if (c.typed)
            for (const char* t = c.typed; *t; ++t)
                key(*t);
        switch (c.commit) {
        case Commit::Return:
            key(0, vst::VKEY_RETURN);
            break;
        case Commit::Tab:
            key(0, vst::VKEY_TAB);
            break;
        case Commit::ClickElsewhere:
            click(CPoint(2, 2)); // the window's background
            break;
        case Commit::Escape:
            key(0, vst::VKEY_ESCAPE);
            break;
        }
        ASSERT_FALSE(edit->isInlineEditing());

        if (c.sent == none) {
            EXPECT_EQ(table.getPhysical(p), before) << "the value moved by itself";
            EXPECT_TRUE(hostCalls.empty()) << hostCalls.size() << " host calls, " << callsFor(p);
        } else {
            EXPECT_NEAR(table.getPhysical(p), c.after, 1e-4f);
        }
        EXPECT_EQ(callsFor(p), c.sent);
        EXPECT_EQ(std::string(edit->getText()), shownText(record, table.getPhysical(p)))
            << "the field shows its parameter's value";
        editor->getFrame()->setFocusView(nullptr);
    }
}

// Host values for Solo are not clamped. The button's check and the crossover
// display's solo follow the host's display text for every value.
TEST_F(TrisectFields, SoloButtonAndDisplayShowSoloExactlyWhenTheHostShowsOn)
{
    const int record = find("Solo");
    ASSERT_GE(record, 0);
    auto* button = dynamic_cast<CVstWButton*>(editor->getControl(record));
    ASSERT_NE(button, nullptr);
    CFrequencyPlot2* display = editor->getCrossoverDisplay();
    ASSERT_NE(display, nullptr);
    for (const float value : {-1.6f, -0.6f, -0.2f, 0.3f, 0.5f, 1.0f, 1.6f, 2.4f, 0.0f}) {
        SCOPED_TRACE("Solo host value " + std::to_string(value));
        plugIn.setParameter(kSolo, value);
        char text[vst::kHostParamDisplayBytes] = {};
        plugIn.getParameterDisplay(kSolo, text);
        const bool on = std::strcmp(text, "On") == 0;
        EXPECT_EQ(button->getButton()->checked(), on ? 1 : 0) << "display text " << text;
        EXPECT_EQ(display->isSolo(), on) << "display text " << text;

        // A click turns it to the other state, old then new value to the host.
        hostCalls.clear();
        ASSERT_EQ(button->onCommand(record, platform::NativeButton::kClicked), 0);
        plugIn.getParameterDisplay(kSolo, text);
        EXPECT_STREQ(text, on ? "Off" : "On");
        EXPECT_EQ(button->getButton()->checked(), on ? 0 : 1);
        EXPECT_EQ(display->isSolo(), !on);
        EXPECT_EQ(callsFor(kSolo), "begin automate automate end");
    }
}

} // namespace
