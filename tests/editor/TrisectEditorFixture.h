// Trisect's own editor reading the module's description, opened on an
// offscreen frame, with the Trisect table and a plug-in object that records
// what the editor sends: the fixture of the tests that drive the real editor
// without a window.
#pragma once

#include "EditorFixture.h"

#include "editor/APTrisectEditor.h"
#include "gui/CFrame.h"
#include "plugin/APTrisectOpcodes.h"
#include "vst2/InstanceController.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace editortest {

// Base is ::testing::Test or a ::testing::TestWithParam<...>.
template <class Base = ::testing::Test>
class TrisectEditorFixture : public Base {
protected:
    static constexpr int kModuleDescription = 2001;

    void SetUp() override
    {
        info.firstId = info.currentId = info.lastId = kModuleDescription;
        std::snprintf(info.name, sizeof info.name, "ui.bin");
        editor = new APTrisectEditor(&plugin, std::make_unique<InstanceController>(&plugin, &table),
                                     std::make_unique<DescriptionLoader>(&table, &info));
        editor->initFromDescription();
        ASSERT_TRUE(editor->open(nullptr));
        ASSERT_TRUE(editor->isBuilt());
        frame()->renderImage();
        plugin.calls.clear();
    }
    void TearDown() override
    {
        if (editor->isOpen())
            editor->close();
    }

    VSTGUI::CFrame* frame() const { return editor->getFrame(); }
    CFrequencyPlot2* display() const { return editor->getCrossoverDisplay(); }
    // The index of the named record; a failure of the test when there is none.
    int find(const char* name) const
    {
        const int i = recordIndex(*editor, name);
        if (i < 0)
            ADD_FAILURE() << "no record " << name;
        return i;
    }
    // The host changes a parameter (physical value): the table takes it and
    // the editor hears of it, as the plug-in object does.
    void hostSets(int index, float physical)
    {
        table.setPhysical(index, physical);
        editor->setParameter(index, table.getNormalized(index));
    }
    // What the named record's field shows for a normalized value.
    std::string fieldText(const char* record, float value)
    {
        char t[CEditorBasis::kTextBytes] = {};
        editor->getDisplayText(value, t, find(record));
        return t;
    }
    void click(VSTGUI::CPoint where)
    {
        frame()->onMouseDown(where, VSTGUI::kLButton);
        frame()->onMouseUp(where, 0);
    }

    RecordingPlugIn plugin;
    APTrisectOpcodes table;
    UIDescriptionInfo info;
    APTrisectEditor* editor = nullptr; // owned by the plug-in object
};

} // namespace editortest
