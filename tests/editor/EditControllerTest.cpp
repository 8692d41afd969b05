// The editor's one way to the plug-in, its controller: Trisect's editor runs
// against a controller that is no instance at all (as where the processing
// lives elsewhere), and the instance's controller leaves the host
// parameters' changed marks to the processing.
#include "EditorFixture.h"

#include "description/DescriptionLoader.h"
#include "description/EditController.h"
#include "editor/APTrisectEditor.h"
#include "gui/CFrame.h"
#include "plugin/APTrisectOpcodes.h"
#include "views/CVuMeterAnalogComp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using editortest::EditorHarness;
using VSTGUI::CPoint;

namespace {

constexpr int kModuleDescription = 2001;

// Definitions and values of a table of its own, the user's edits and the
// meters as messages: all an editor elsewhere than its instance has.
class MessageController : public EditController {
public:
    explicit MessageController(APTrisectOpcodes& table) : table(table) {}

    int getCount() const override { return table.getCount(); }
    const ParameterRecord* getRecord(int index) const override { return table.getRecord(index); }
    float getPhysical(int index) const override { return table.getPhysical(index); }
    void beginEdit(int index) override { note("begin", index); }
    void changeParameter(int index, float) override { note("change", index); }
    void endEdit(int index) override { note("end", index); }
    void setInternal(int index, float) override { note("internal", index); }
    void bindControl(int, int) override {}
    bool takeOutput(int index, float& physical) override
    {
        const auto it = outputs.find(index);
        if (it == outputs.end())
            return false;
        physical = it->second;
        outputs.erase(it);
        return true;
    }
    void setOutput(int index, float physical) override {}
    void beginMeterRead() override {}
    void endMeterRead() override { ++meterRequests; }
    int getProgramCount() const override { return 0; }
    bool getProgramName(int, char*) override { return false; }
    int getLatency() const override { return 0; }
    bool keyDown(vst::VstKeyCode&) override { return false; }

    void note(const char* what, int index)
    {
        messages.push_back(std::string(what) + " " + std::to_string(index));
    }

    APTrisectOpcodes& table;
    std::vector<std::string> messages;
    std::map<int, float> outputs; // the meters' readings that arrived
    int meterRequests = 0;
};

std::string listed(const std::vector<std::string>& messages)
{
    std::string s;
    for (const std::string& m : messages)
        s += m + "; ";
    return s.empty() ? "(none)" : s;
}

TEST(EditController, TrisectsEditorRunsOnAControllerWithoutAnInstance)
{
    editortest::MessageCapture capture;
    APTrisectOpcodes table;
    UIDescriptionInfo info;
    info.firstId = info.currentId = info.lastId = kModuleDescription;
    std::snprintf(info.name, sizeof info.name, "ui.bin");
    auto owned = std::make_unique<MessageController>(table);
    MessageController& controller = *owned;
    // No effect: nothing to register with, the test owns the editor.
    APTrisectEditor editor(nullptr, std::move(owned), std::make_unique<DescriptionLoader>(&table, &info));
    editor.initFromDescription();
    ASSERT_TRUE(editor.open(nullptr));
    editor.getFrame()->renderImage();
    EXPECT_TRUE(capture.messages.empty()) << capture.list();

    // A drag on the low band's threshold knob: one gesture of its parameter.
    const int knob = editortest::recordIndex(editor, "KnobThreshold1");
    ASSERT_GE(knob, 0);
    const ControlRecord& r = editor.getRecords()[knob];
    CPoint centre(r.x + r.width / 2, r.y + r.height / 2);
    controller.messages.clear();
    editor.getFrame()->onMouseDown(centre, VSTGUI::kLButton);
    for (int dy = 2; dy <= 20; dy += 2) {
        CPoint at(centre.x, centre.y - dy);
        editor.getFrame()->onMouseMoved(at, VSTGUI::kLButton);
    }
    CPoint end(centre.x, centre.y - 20);
    editor.getFrame()->onMouseUp(end, 0);
    const std::string begin = "begin " + std::to_string(kLowThreshold);
    const std::string finish = "end " + std::to_string(kLowThreshold);
    ASSERT_GE(controller.messages.size(), 3u) << listed(controller.messages);
    EXPECT_EQ(controller.messages.front(), begin) << listed(controller.messages);
    EXPECT_EQ(controller.messages.back(), finish) << listed(controller.messages);
    for (std::size_t i = 1; i + 1 < controller.messages.size(); ++i)
        EXPECT_EQ(controller.messages[i], "change " + std::to_string(kLowThreshold))
            << listed(controller.messages);

    // A meter reading that arrives shows at the next idle pass, which asks
    // for the next one.
    CVuMeterAnalogComp* meter = editor.getMeter(1);
    ASSERT_NE(meter, nullptr);
    const float idleShown = meter->getValue();
    controller.outputs[kGainReductionMid] = -7.5f;
    const int requests = controller.meterRequests;
    editor.idle();
    const float shown = meter->getValue();
    meter->setValue(-7.5f);
    EXPECT_FLOAT_EQ(shown, meter->getValue()) << "the meter shows -7.5 dB";
    EXPECT_NE(shown, idleShown);
    EXPECT_TRUE(controller.outputs.empty()) << "the reading was taken";
    EXPECT_EQ(controller.meterRequests, requests + 1);
    editor.close();
}

// A read-out refreshed at idle, bound to a host parameter the description
// marks as not automatable: the idle pass does not take that parameter's
// changed mark, which tells the processing to apply the value.
TEST(EditController, TheIdlePassLeavesTheHostParametersMarksToTheProcessing)
{
    EditorHarness h(R"(
  <MeterLED name="Meter" size="10,80,120,8" parameter="P5" background="meterOff" handle="meterOn" style="horizontal"/>
  <MeterLED name="Output" size="10,60,120,8" parameter="Meter" background="meterOff" handle="meterOn" style="horizontal"/>
)");
    ParameterRecord r = *h.table.getRecord(5);
    r.style = 1; // controlable: the idle pass refreshes such entries physically
    h.table.define(r);
    auto* meter = h.control<VSTGUI::CControl>("Meter");
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(h.record("Meter").bIdleRefresh);
    meter->setValue(0.25f);

    h.table.setPhysical(5, 0.75f);
    h.editor->idle();
    EXPECT_TRUE(h.table.isChanged(5)) << "the editor took the processing's mark of host parameter 5";
    EXPECT_FLOAT_EQ(meter->getValue(), 0.25f);

    // Past the host parameters the marks are the editor's.
    h.table.setPhysical(21, -6.0f);
    h.editor->idle();
    EXPECT_FALSE(h.table.isChanged(21));
}

} // namespace
