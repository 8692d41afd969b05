/*
 * Tests how an editor reads its description, without opening a window. Descriptions embedded as
 * resources go through the DescriptionLoader, and the tests then look at the three places the
 * result ends up in: the parameter table, the control records and the bitmap table. Flags given to
 * loadDescription choose which of these are filled, and failing loads must leave them all as they
 * were, with one message box caught by MessageCapture. Most tests pass a null effect, as reading
 * needs no plug-in; the last one builds the real plug-in and editor to check how they are
 * connected.
 */
#include "editor/APTrisectEditor.h"
#include "editor/CEditorBasis.h"

#include "description/Cast256Cipher.h"
#include "description/DescriptionKey.h"
#include "gui/CBitmap.h"
#include "platform/MessageBox.h"
#include "plugin/APTrisectOpcodes.h"
#include "plugin/APTrisectPlugIn.h"
#include "vst2/InstanceController.h"
#include "vst2/VstPlugIn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Resource ids embedded into this test (see CMakeLists.txt).
constexpr int kModuleDescription = 2001; // resources/ui.xml with the build's key
constexpr int kWrongKey = 2002;          // the same text under another key
constexpr int kFixture = 2003;           // fixture_controls.xml with the build's key

struct Message {
    std::string caption, text;
};

class MessageCapture {
public:
    // The hook gets this object as its user pointer, so the capture must stay at its address while
    // it is installed. The hook that was there before is kept and put back at the end.
    MessageCapture() { previous = platform::setMessageBoxHook(&MessageCapture::hook, this); }
    ~MessageCapture() { platform::setMessageBoxHook(previous); }
    std::vector<Message> messages;

private:
    static void hook(const char* caption, const char* text, void* user)
    {
        static_cast<MessageCapture*>(user)->messages.push_back({caption, text});
    }
    platform::MessageBoxHook previous;
};

// Reaches the editor's protected state.
class TestEditor : public CEditorBasis {
public:
    TestEditor(COpcodesBasis* table, int id)
        : CEditorBasis(nullptr, std::make_unique<InstanceController>(nullptr, table),
                       std::make_unique<DescriptionLoader>(table, &infoFor(id)))
    {}
    // Chosen by a literal nullptr in place of an id; the loader then has no description to read.
    TestEditor(COpcodesBasis* table, std::nullptr_t)
        : CEditorBasis(nullptr, std::make_unique<InstanceController>(nullptr, table),
                       std::make_unique<DescriptionLoader>(table, nullptr))
    {}

    static const UIDescriptionInfo& infoFor(int id)
    {
        // Static, because the constructor passes on its address. All calls share the one object,
        // so asking for another id also changes what earlier references show.
        static UIDescriptionInfo info;
        info.firstId = info.currentId = info.lastId = id;
        std::strcpy(info.name, "ui.bin");
        return info;
    }
    // Without a plug-in the tests set the number of host parameters themselves.
    void setVstParameters(int n) { m_nVstParameters = n; }
    const vst::ERect& editorRect() const { return rect; }
};

TEST(EditorLoad, InitFromDescriptionDefinesTheParameterSet)
{
    APTrisectOpcodes table;
    TestEditor editor(&table, kModuleDescription);
    editor.initFromDescription();

    struct Entry {
        int index;
        const char* name;
        float min, max, step, value;
        const char* label;
        int style;
    };
    // A sample from across the table: each kind of range, step and label, and both styles, 0 and
    // 2.
    const Entry entries[] = {
        {kSolo, "Solo", 0, 1, 1, 0, "", 0},
        {kMakeUp, "MakeUp", -12, 24, 0.001f, 0, "dB", 0},
        {kBandSelect, "BandSelect", 0, 2, 1, 2, "", 0},
        {kCrossoverFreq1, "CrossoverFreq1", 5.129283f, 13.965784f, 0.0001f, 8.074783f, "Hz", 0},
        {kCrossoverFreq2, "CrossoverFreq2", 5.129283f, 13.965784f, 0.0001f, 10.283909f, "Hz", 0},
        {kMidThreshold, "MidThreshold", -60, 0, 0.001f, -20, "dB", 0},
        {kHighRatio, "HighRatio", 1, 8, 0.001f, 1, ":1", 0},
        {kLowAttack, "LowAttack", 1, 100, 0.01f, 10, "ms", 0},
        {kMidRelease, "MidRelease", 10, 500, 0.01f, 100, "ms", 0},
        {kHighMakeUp, "HighMakeUp", -12, 24, 0.001f, 0, "dB", 0},
        {kProgramLoading, "ProgramLoading", 0, 1, 1, 0, "", 2},
        {kGainReductionMid, "GainReductionMid", -60, 0, 0, 0, "dB", 2},
    };
    for (const Entry& e : entries) {
        const ParameterRecord* r = table.getRecord(e.index);
        // The checks below dereference the record, so a missing one has to end the test here.
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->name, e.name) << "entry " << e.index;
        EXPECT_FLOAT_EQ(r->min, e.min) << e.name;
        EXPECT_FLOAT_EQ(r->max, e.max) << e.name;
        EXPECT_FLOAT_EQ(r->step, e.step) << e.name;
        EXPECT_FLOAT_EQ(table.getPhysical(e.index), e.value) << e.name;
        EXPECT_STREQ(r->label, e.label) << e.name;
        EXPECT_EQ(table.getStyle(e.index), e.style) << e.name;
    }
    // Goes over the whole table, not just the sample: each record must carry its own position as
    // index.
    for (int i = 0; i < kNumTableEntries; ++i)
        EXPECT_EQ(table.getRecord(i)->index, i);

    // The window's size is the background's, and it fits a 1366 x 768 screen;
    // the bitmaps wait for the window.
    VSTGUI::CBitmap background(VSTGUI::CResourceDescription(1001));
    // The bitmap is loaded here independently of the editor, so the expected size does not come
    // from the code under test.
    ASSERT_TRUE(background.isLoaded());
    EXPECT_EQ(editor.editorRect().left, 0);
    EXPECT_EQ(editor.editorRect().top, 0);
    EXPECT_EQ(editor.editorRect().right, background.getWidth());
    EXPECT_EQ(editor.editorRect().bottom, background.getHeight());
    EXPECT_LE(editor.editorRect().right, 1366);
    // The bound is 700 rather than 768, which leaves 68 rows of such a screen for whatever
    // surrounds the window.
    EXPECT_LE(editor.editorRect().bottom, 700);
    EXPECT_TRUE(editor.getBitmaps().isEmpty());
    EXPECT_EQ(editor.getBackgroundId(), 1001);
}

// The instance's way: its loader has read the description and defined the
// table; the editor it is handed to takes records, background and size from
// that reading and does not define the table again.
TEST(EditorLoad, AnEditorGivenTheLoaderTakesItsReadingOver)
{
    MessageCapture capture;
    APTrisectOpcodes table;
    auto loader = std::make_unique<DescriptionLoader>(&table, &TestEditor::infoFor(kModuleDescription));
    ASSERT_TRUE(loader->initFromDescription());
    // A marker set between the loader's reading and the editor's. Had the editor defined the table
    // again with its defaults, the 4 would be lost.
    table.setPhysical(kLowRatio, 4.0f);

    // The loader is moved into the editor and the local pointer is null from here on, so the
    // checks below go through getLoader().
    CEditorBasis editor(nullptr, std::move(loader));
    editor.initFromDescription();
    EXPECT_FLOAT_EQ(table.getPhysical(kLowRatio), 4.0f) << "the editor defined the table again";
    EXPECT_EQ(editor.getLoader().getTable(), &table);
    EXPECT_EQ(editor.getDescriptionInfo().currentId, kModuleDescription);
    EXPECT_GT(editor.getRecordCount(), 0);
    EXPECT_EQ(editor.getBackgroundId(), 1001);
    VSTGUI::CBitmap background(VSTGUI::CResourceDescription(1001));
    vst::ERect* rect = nullptr;
    // getRect hands out a pointer that is dereferenced below, hence ASSERT.
    ASSERT_TRUE(editor.getRect(&rect));
    EXPECT_EQ(rect->right, background.getWidth());
    EXPECT_EQ(rect->bottom, background.getHeight());
    EXPECT_TRUE(editor.getBitmaps().isEmpty());
    EXPECT_TRUE(capture.messages.empty());
}

TEST(EditorLoad, WithoutDescriptionNothingIsRead)
{
    APTrisectOpcodes table;
    TestEditor editor(&table, nullptr);
    editor.initFromDescription();
    // An id of -1 at both ends stands for having no description.
    EXPECT_EQ(editor.getDescriptionInfo().firstId, -1);
    EXPECT_EQ(editor.getDescriptionInfo().lastId, -1);
    EXPECT_FLOAT_EQ(table.getSteps(kSolo), 100.0f); // still the template
}

TEST(EditorLoad, BitmapTableHoldsTheBitmapsTheCodeUses)
{
    APTrisectOpcodes table;
    TestEditor editor(&table, kModuleDescription);
    // Calls the load directly, because initFromDescription leaves the bitmaps out until there is a
    // window.
    ASSERT_TRUE(editor.loadDescription(kModuleDescription, CEditorBasis::kLoadBitmaps));

    const BitmapTable& bitmaps = editor.getBitmaps();
    EXPECT_EQ(bitmaps.getFirstId(), 1001);
    EXPECT_EQ(bitmaps.getDefaultId(), 1001);
    for (int id : {1004, 1005, 1006, 1007}) {
        ASSERT_NE(bitmaps.get(id), nullptr) << id;
        EXPECT_TRUE(bitmaps.get(id)->isLoaded()) << id;
    }
    ASSERT_NE(bitmaps.getDefault(), nullptr);
    // The default is the same object as entry 1001, not a second copy of the bitmap.
    EXPECT_EQ(bitmaps.getDefault(), bitmaps.get(1001));
    EXPECT_EQ(editor.editorRect().right, bitmaps.getDefault()->getWidth());
    EXPECT_EQ(editor.editorRect().bottom, bitmaps.getDefault()->getHeight());
    // Three ids outside the span: just below the first, just past the last (first id plus count),
    // and negative. Each must answer null rather than read beyond the table.
    EXPECT_EQ(bitmaps.get(1000), nullptr);
    EXPECT_EQ(bitmaps.get(bitmaps.getFirstId() + bitmaps.getCount()), nullptr);
    EXPECT_EQ(bitmaps.get(-1), nullptr);
    // Flag 1 alone touches neither records nor parameters.
    EXPECT_EQ(editor.getRecordCount(), 0);
    EXPECT_FLOAT_EQ(table.getSteps(kSolo), 100.0f);
}

TEST(EditorLoad, BitmapTableSpansTheListedIdsWithHoles)
{
    COpcodesBasis table(3);
    TestEditor editor(&table, kFixture);
    ASSERT_TRUE(editor.loadDescription(kFixture, CEditorBasis::kLoadBitmaps));

    const BitmapTable& bitmaps = editor.getBitmaps();
    EXPECT_EQ(bitmaps.getFirstId(), 1001);
    EXPECT_EQ(bitmaps.getCount(), 4);
    // The fixture lists 1001 and 1004, so the table spans 1004 - 1001 + 1 = 4 slots, and the two
    // ids between them are holes marked -1.
    const int ids[] = {1001, -1, -1, 1004};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bitmaps.getIdAt(i), ids[i]) << "slot " << i;
    // A hole answers null just as 1005 does, the first id past the end.
    EXPECT_EQ(bitmaps.get(1002), nullptr);
    EXPECT_EQ(bitmaps.get(1003), nullptr);
    EXPECT_EQ(bitmaps.get(1005), nullptr);
    EXPECT_NE(bitmaps.get(1004), nullptr);
    EXPECT_EQ(bitmaps.getDefault(), bitmaps.get(1001));
}

TEST(EditorLoad, FlagsChooseWhatIsTaken)
{
    COpcodesBasis table(3);
    TestEditor editor(&table, kFixture);
    // With no flag set the description is still read, and the load succeeds, but nothing is taken
    // from it.
    ASSERT_TRUE(editor.loadDescription(kFixture, 0));
    EXPECT_EQ(editor.getRecordCount(), 0);
    // The maximum tells whether the definitions were taken: 1 is the table's own template, 10
    // comes from the fixture.
    EXPECT_FLOAT_EQ(table.getRecord(0)->max, 1.0f);

    ASSERT_TRUE(editor.loadDescription(kFixture, CEditorBasis::kLoadControls));
    // ASSERT, because the loop below indexes four records.
    ASSERT_EQ(editor.getRecordCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(editor.getRecords()[i].bNormalized);
        EXPECT_FALSE(editor.getRecords()[i].bIdleRefresh);
    }
    EXPECT_FLOAT_EQ(table.getRecord(0)->max, 1.0f);

    // Definitions with the values reset to the defaults ...
    ASSERT_TRUE(
        editor.loadDescription(kFixture, CEditorBasis::kLoadParameters | CEditorBasis::kLoadResetValues));
    EXPECT_FLOAT_EQ(table.getRecord(0)->max, 10.0f);
    EXPECT_FLOAT_EQ(table.getPhysical(0), 2.0f);
    // 7.5 differs from the default 2 and fits under the maximum 10, so it shows whether the next
    // load keeps or resets the value.
    table.setPhysical(0, 7.5f);
    // ... or keeping the current values.
    ASSERT_TRUE(editor.loadDescription(kFixture, CEditorBasis::kLoadParameters));
    EXPECT_FLOAT_EQ(table.getPhysical(0), 7.5f);
    // Keeping a value through a new definition must not mark it as changed.
    EXPECT_FALSE(table.isChanged(0));
    ASSERT_TRUE(
        editor.loadDescription(kFixture, CEditorBasis::kLoadParameters | CEditorBasis::kLoadResetValues));
    EXPECT_FLOAT_EQ(table.getPhysical(0), 2.0f);
}

TEST(EditorLoad, ParameterOfControlIsBoundedByTheHostParameters)
{
    COpcodesBasis table(3);
    TestEditor editor(&table, kFixture);
    ASSERT_TRUE(editor.loadDescription(kFixture, CEditorBasis::kLoadControls | CEditorBasis::kLoadParameters |
                                                     CEditorBasis::kLoadResetValues));

    // As long as the bound is not set, even a control that has a parameter answers -1.
    EXPECT_EQ(editor.getParameterOfControl(0), -1); // m_nVstParameters not set yet
    editor.setVstParameters(4);
    struct Case {
        int tag, parameter;
    };
    // Tags are record indices. Of the four records, 0, 1 and 3 belong to parameters 0, 1 and 2,
    // while record 2 has none; 4 and -1 lie outside the records.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, -1}, Case{3, 2}, Case{4, -1}, Case{-1, -1}})
        EXPECT_EQ(editor.getParameterOfControl(c.tag), c.parameter) << "tag " << c.tag;
    // The bound is exclusive: with 2 host parameters only 0 and 1 remain, so tag 3, which means
    // parameter 2, now answers -1.
    editor.setVstParameters(2);
    EXPECT_EQ(editor.getParameterOfControl(3), -1);
    // The reader bound the table's entries to their controls.
    EXPECT_EQ(table.getControlIndex(0), 0);
    // The opposite direction of tag 3 giving parameter 2. It still holds although the bound is now
    // 2, because the table's binding does not depend on it.
    EXPECT_EQ(table.getControlIndex(2), 3);
}

TEST(EditorLoad, WrongKeyShowsError21AndKeepsWhatItHad)
{
    MessageCapture capture;
    COpcodesBasis table(3);
    TestEditor editor(&table, kFixture);
    // Fills records, bitmaps and parameters first, so that the failing load below has something to
    // destroy.
    ASSERT_TRUE(editor.loadDescription(kFixture, 0x0F));
    table.setPhysical(0, 7.5f);
    ASSERT_TRUE(capture.messages.empty());

    // Deciphering with another key raises no error of its own; it yields unreadable text, and the
    // XML reader is what stops at it. That is why the message names a line.
    EXPECT_FALSE(editor.loadDescription(kWrongKey, 0xFF));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].caption, "Trisect");
    // rfind with position 0 tries only the start of the text, so this checks the prefix "Error 21:
    // " and not just that it occurs somewhere.
    EXPECT_EQ(capture.messages[0].text.rfind("Error 21: ", 0), 0u) << capture.messages[0].text;
    EXPECT_NE(capture.messages[0].text.find(" at line "), std::string::npos)
        << "the reader's message with its line: " << capture.messages[0].text;

    // The failed load asked for everything, yet records, bitmaps, definition and the value 7.5
    // must all be those from before.
    EXPECT_EQ(editor.getRecordCount(), 4);
    EXPECT_STREQ(editor.getRecords()[0].name, "LevelKnob");
    EXPECT_EQ(editor.getBitmaps().getCount(), 4); // 1001 .. 1004
    EXPECT_NE(editor.getBitmaps().get(1004), nullptr);
    EXPECT_FLOAT_EQ(table.getPhysical(0), 7.5f);
    EXPECT_FLOAT_EQ(table.getRecord(0)->max, 10.0f);

    // The reader is still usable afterwards.
    EXPECT_TRUE(editor.loadDescription(kFixture, CEditorBasis::kLoadControls));
    EXPECT_EQ(editor.getRecordCount(), 4);
    // Still the one message of the failed load: the good one added none.
    EXPECT_EQ(capture.messages.size(), 1u);
}

TEST(EditorLoad, MissingResourceIsReportedAndTakesNothing)
{
    MessageCapture capture;
    COpcodesBasis table(3);
    TestEditor editor(&table, kFixture);
    ASSERT_TRUE(editor.loadDescription(kFixture, CEditorBasis::kLoadControls));
    // No resource has id 2999, so this fails before there is anything to decipher, and the message
    // has neither error number nor line.
    EXPECT_FALSE(editor.loadDescription(2999, 0xFF));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].caption, "Trisect");
    EXPECT_EQ(capture.messages[0].text, "Resource Not Found");
    EXPECT_EQ(editor.getRecordCount(), 4);
}

// Wraps the stream interface of decipherDescription so that tests can compare plain strings, zero
// bytes included.
std::string decipher(CEditorBasis& editor, const std::string& bytes)
{
    std::istringstream in(bytes);
    std::ostringstream out;
    editor.decipherDescription(in, out);
    return out.str();
}

TEST(EditorLoad, DecipherWorksInWholeBlocks)
{
    COpcodesBasis table(1);
    TestEditor editor(&table, nullptr);
    Cast256Cipher cipher;
    ASSERT_TRUE(cipher.setKey(kDescriptionKey, 128));

    // Empty input gives empty output; no padded block is made up for it.
    EXPECT_EQ(decipher(editor, ""), "");

    // 25 characters of elements and 7 exclamation marks fill two blocks of 16 exactly, so no
    // padding takes part in this round trip.
    const std::string text = "<parameters></parameters>!!!!!!!"; // 32 bytes
    const std::vector<std::uint8_t> sealed =
        cipher.encipher(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // ASSERT, because the steps below take the first 17 bytes.
    ASSERT_EQ(sealed.size(), 32u);
    EXPECT_EQ(decipher(editor, std::string(sealed.begin(), sealed.end())), text);

    // 17 bytes: the second block is one byte and fifteen zeros.
    std::string seventeen(sealed.begin(), sealed.begin() + 17);
    const std::string plain = decipher(editor, seventeen);
    // The output is rounded up to whole blocks: 17 bytes in, 32 out.
    ASSERT_EQ(plain.size(), 32u);
    EXPECT_EQ(plain.substr(0, 16), text.substr(0, 16));
    // The initializer sets the other fifteen bytes to zero, which rebuilds the padded block by
    // hand; decryptBlock then works on it in place to give the expected plain text.
    std::uint8_t last[16] = {static_cast<std::uint8_t>(seventeen[16])};
    cipher.decryptBlock(last);
    // The length is passed explicitly, since deciphered bytes may contain a zero that would end a
    // C string early.
    EXPECT_EQ(plain.substr(16), std::string(reinterpret_cast<const char*>(last), 16));
}

TEST(APTrisectEditorConstruction, RegistersWithThePlugInAndSetsItsDefaults)
{
    // A minimal host: it answers the version query and gives 0 to everything else. The lambda
    // captures nothing, so it converts to the plain function pointer a host callback is.
    TrisectVstPlugIn plugIn(
        [](vst::AEffect*, vst::int32 op, vst::int32, vst::VstIntPtr, void*, float) -> vst::VstIntPtr {
            return op == vst::audioMasterVersion ? vst::kVstVersion : 0;
        });
    // Declared after plugIn and therefore destroyed before it, so the editor cannot be left for
    // the plug-in's destructor to delete.
    APTrisectOpcodes table;
    // A bare new without a delete: the constructor registers the editor with the plug-in, which
    // owns it from then on.
    auto* editor = new APTrisectEditor(
        &plugIn, std::make_unique<InstanceController>(&plugIn, &table),
        std::make_unique<DescriptionLoader>(&table, &TestEditor::infoFor(kModuleDescription)));
    EXPECT_EQ(plugIn.getEditor(), editor);
    EXPECT_EQ(editor->getVstParameterCount(), 20);
    EXPECT_EQ(editor->getKnobMode(), APTrisectEditor::kLinearKnobMode);
    EXPECT_FLOAT_EQ(editor->getSampleRate(), 44100.0f);
    // The static cast is valid because the controller was created above as an InstanceController.
    EXPECT_EQ(static_cast<InstanceController*>(editor->getController())->getTable(), &table);
    plugIn.setEditor(nullptr); // deletes it before the table goes
}

} // namespace
