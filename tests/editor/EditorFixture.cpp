/*
 * Builds in memory what an editor test needs: generated PNG bitmaps and an enciphered description
 * are registered as platform resources, and an editor then reads them by id. EditorHarness drives
 * this path: it wraps the given control elements in a whole description, registers it, points its
 * info at the new id, lets the editor read it and, if asked, opens the window. The resources, the
 * bitmap flag and the id counter are static, so they carry over from one test to the next in a
 * process. RecordingPlugIn and MessageCapture are the receiving ends, collecting edits, keys and
 * message boxes for the test to compare.
 */
#include "EditorFixture.h"

#include "description/Cast256Cipher.h"
#include "description/DescriptionKey.h"
#include "gui/CFrame.h"
#include "gui/PixelImage.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "vst2/InstanceController.h"

#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>

namespace editortest {

namespace {

// Resources live as long as the process: the platform keeps a list of tables.
struct OwnedResource {
    std::string type;
    std::vector<unsigned char> bytes;
    platform::ResourceEntry entry{};
    // The table points at entry, and entry points into type and bytes, so an object must stay at
    // its address once it is registered.
    platform::ResourceTable table{};
};
std::deque<OwnedResource>& store()
{
    // A deque keeps references to its elements valid when it grows at the end. A vector would move
    // the elements and leave the registered pointers dangling.
    static std::deque<OwnedResource> resources;
    return resources;
}

void addResource(const char* type, int id, std::vector<unsigned char> bytes)
{
    OwnedResource& r = store().emplace_back();
    r.type = type;
    r.bytes = std::move(bytes);
    // The extra zero follows the payload and is not counted: 5 bytes are stored as 6 and
    // registered with size 5. It must be appended before data() is taken below, since push_back
    // may reallocate.
    r.bytes.push_back(0);
    r.entry = platform::ResourceEntry{r.type.c_str(), id, r.bytes.data(), r.bytes.size() - 1};
    r.table = platform::ResourceTable{&r.entry, 1, nullptr};
    platform::registerResourceTable(&r.table);
}

std::vector<unsigned char> pngBytes(const VSTGUI::PixelImage& image)
{
    // The process id keeps test processes that run at the same time apart. Within one process the
    // name can be used again, because the file is removed before the bytes are returned.
    const std::string path = ::testing::TempDir() + "editor_fixture_" + std::to_string(::getpid()) + ".png";
    std::string error;
    EXPECT_TRUE(image.savePng(path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

void addPng(int id, int width, int height, VSTGUI::CColor fill)
{
    addResource("PNG", id, pngBytes(VSTGUI::PixelImage(width, height, fill)));
}

void registerBitmaps()
{
    // The bitmap ids are fixed, so a second run would register each of them twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Background: left half red, right half blue (a control drawing the
    // window's background under itself shows which part it took).
    VSTGUI::PixelImage background(200, 100, VSTGUI::CColor{255, 0, 0, 255});
    cairo_surface_t* surface = background.getSurface();
    // Cairo wants pending drawing flushed before the pixels are touched directly, and the surface
    // marked dirty afterwards, or it may go on working with stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride counts bytes and may be more than width times 4, so the row is found on the byte
    // pointer first and only then indexed as 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = 0xFF0000FFu; // opaque blue, ARGB
    cairo_surface_mark_dirty(surface);
    addResource("PNG", kBackground, pngBytes(background));
    addPng(kKnob, 20, 20, VSTGUI::CColor{0, 255, 0, 255});
    addPng(kHandle, 20, 10, VSTGUI::CColor{255, 255, 255, 255});
    addPng(kVHandle, 10, 20, VSTGUI::CColor{255, 255, 255, 255});
    addPng(kMeterOn, 120, 8, VSTGUI::CColor{255, 255, 0, 255});
    addPng(kMeterOff, 120, 8, VSTGUI::CColor{40, 40, 40, 255});
    addPng(kStrip, 20, 200, VSTGUI::CColor{128, 128, 128, 255});
    addPng(kAbout, 60, 40, VSTGUI::CColor{10, 20, 30, 255});
}

// The hook ignores its user argument and finds the capture here, so one capture can be active at a
// time. A second one would take the messages over, and its end would leave the first without any.
MessageCapture* activeCapture = nullptr;

void captureHook(const char* caption, const char* text, void*)
{
    if (activeCapture)
        activeCapture->messages.emplace_back(caption, text);
}

} // namespace

std::string parametersXml()
{
    std::string xml = "<parameters>\n"
                      "  <p name=\"Gain\" min=\"-12\" max=\"24\" step=\"0.5\" default=\"0\"/>\n"
                      "  <p name=\"Track\" nTracks=\"3\" min=\"0\" max=\"1\" step=\"0.01\" default=\"0\"/>\n"
                      "  <p name=\"Mode\" min=\"0\" max=\"2\" step=\"1\" default=\"1\"/>\n";
    // The parameters' order gives their indices. Gain, three Tracks and Mode take 0 to 4, and this
    // loop adds 15 more, which makes the 20 of kHostParameters. The four external ones below bring
    // the total to kParameterCount, 24.
    for (int i = 5; i < 20; ++i)
        xml +=
            "  <p name=\"P" + std::to_string(i) + "\" min=\"0\" max=\"1\" step=\"0.01\" default=\"0.5\"/>\n";
    xml += "  <p name=\"Internal\" min=\"0\" max=\"10\" step=\"1\" default=\"0\" style=\"external\"/>\n"
           "  <p name=\"Meter\" min=\"-60\" max=\"0\" step=\"0\" default=\"0\" style=\"external\"/>\n"
           "  <p name=\"Spare0\" style=\"external\"/>\n"
           "  <p name=\"Spare1\" style=\"external\"/>\n"
           "</parameters>\n";
    return xml;
}

// The ids repeat the values of BitmapId as text, so the two must be changed together.
std::string resourcesXml()
{
    return "<resources>\n"
           "  <png name=\"bg\" id=\"3001\"/>\n"
           "  <png name=\"knob\" id=\"3002\"/>\n"
           "  <png name=\"handle\" id=\"3003\"/>\n"
           "  <png name=\"vhandle\" id=\"3004\"/>\n"
           "  <png name=\"meterOn\" id=\"3005\"/>\n"
           "  <png name=\"meterOff\" id=\"3006\"/>\n"
           "  <png name=\"strip\" id=\"3007\"/>\n"
           "  <png name=\"about\" id=\"3008\"/>\n"
           "</resources>\n";
}

std::string descriptionXml(const std::string& controls)
{
    return parametersXml() + resourcesXml() + "<template name=\"Test\" background=\"bg\">\n" + controls +
           "\n</template>\n";
}

int registerDescription(const std::string& xml)
{
    registerBitmaps();
    // Registered descriptions are never removed, so each gets an id of its own. Counting from 4000
    // stays clear of the bitmap ids, 3001 to 3008.
    static int nextId = 4000;
    const int id = nextId++;
    Cast256Cipher cipher;
    EXPECT_TRUE(cipher.setKey(kDescriptionKey, 128));
    const std::vector<std::uint8_t> enciphered =
        cipher.encipher(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
    addResource("BINARY", id, std::vector<unsigned char>(enciphered.begin(), enciphered.end()));
    return id;
}

MessageCapture::MessageCapture()
{
    // Set before the hook is installed, so that the first message already finds its capture. The
    // destructor goes the other way round.
    activeCapture = this;
    platform::setMessageBoxHook(captureHook);
}

MessageCapture::~MessageCapture()
{
    platform::setMessageBoxHook(nullptr);
    activeCapture = nullptr;
}

// Both parts must match whole; a text that is only part of a message does not count.
bool MessageCapture::contains(const std::string& caption, const std::string& text) const
{
    for (const auto& m : messages)
        if (m.first == caption && m.second == text)
            return true;
    return false;
}

// Meant for failure output: one message "b" with caption "A" gives "[A: b] ", and an empty capture
// gives "(none)" rather than a blank.
std::string MessageCapture::list() const
{
    std::string s;
    for (const auto& m : messages)
        s += "[" + m.first + ": " + m.second + "] ";
    return s.empty() ? "(none)" : s;
}

IdleInstance::IdleInstance() : CPluginBasis(2, 2, kHostParameters, kParameterCount, 1) {}

RecordingPlugIn::RecordingPlugIn()
    : VstPlugIn(nullptr, std::make_unique<IdleInstance>(), 0x54735465 /* TsTe */)
{}

// The call is only noted and not passed on to VstPlugIn, so the instance never sees the value.
void RecordingPlugIn::setParameter(vst::int32 index, float value) { calls.push_back({"set", index, value}); }

void RecordingPlugIn::setParameterAutomated(vst::int32 index, float value)
{
    calls.push_back({"automate", index, value});
}

bool RecordingPlugIn::beginEdit(vst::int32 index)
{
    // An edit has no value at its start or end, so 0 fills the field. All kinds of call share one
    // vector, which lets a test check their order, such as begin, automate, end.
    calls.push_back({"begin", index, 0.0f});
    return true;
}

bool RecordingPlugIn::endEdit(vst::int32 index)
{
    calls.push_back({"end", index, 0.0f});
    return true;
}

vst::int32 RecordingPlugIn::keyDown(vst::VstKeyCode&)
{
    ++keys;
    // A test sets keyAnswer to choose what the editor is told about the key.
    return keyAnswer;
}

// Controller and loader get the same table, so what the loader defines is what the controller
// works on. The cast gives null for an effect that is not an AudioEffectX.
TestEditor::TestEditor(vst::AudioEffect* effect, COpcodesBasis* opcodes, const UIDescriptionInfo* info)
    : CEditorBasis(effect,
                   std::make_unique<InstanceController>(dynamic_cast<vst::AudioEffectX*>(effect), opcodes),
                   std::make_unique<DescriptionLoader>(opcodes, info))
{
    // Indices 20 to 23, the external parameters, lie beyond this bound.
    m_nVstParameters = kHostParameters;
}

// Puts each prepared view into the slot of the record with its name and into the frame, before the
// base class builds. A name without a record is dropped and its view is not added.
bool TestEditor::buildControls()
{
    for (auto& [name, view] : ownViews)
        for (int i = 0; i < m_nRecords; ++i)
            if (name == m_pRecords[i].name) {
                m_ppControls[i] = view;
                frame->addView(view);
            }
    // Emptied so that a later build, after the window is opened again, does not add the old
    // pointers once more.
    ownViews.clear();
    return CEditorBasis::buildControls();
}

EditorHarness::EditorHarness(const std::string& controls, bool openWindow)
{
    const int id = registerDescription(descriptionXml(controls));
    // First, current and last are equal, so the range holds this one description.
    info.firstId = info.currentId = info.lastId = id;
    std::snprintf(info.name, sizeof info.name, "ui.bin");
    editor = new TestEditor(&plugin, &table, &info);
    // Must come before open: the records the controls are built from are read here.
    editor->initFromDescription();
    if (openWindow) {
        // A failed open is reported but does not stop the constructor, so the test body still
        // runs.
        EXPECT_TRUE(editor->open(nullptr));
    }
}

EditorHarness::~EditorHarness()
{
    // Only the window is closed here; the editor object belongs to the plug-in.
    if (editor->isOpen())
        editor->close();
}

int recordIndex(const CEditorBasis& editor, const char* name)
{
    for (int i = 0; i < editor.getRecordCount(); ++i)
        if (std::strcmp(editor.getRecords()[i].name, name) == 0)
            return i;
    return -1;
}

int EditorHarness::find(const char* name) const { return recordIndex(*editor, name); }

VSTGUI::CView* EditorHarness::view(const char* name) const { return editor->getControl(find(name)); }

const ControlRecord& EditorHarness::record(const char* name) const
{
    // An unknown name yields this default record instead of an access at index -1. It is static so
    // that the returned reference stays valid.
    static const ControlRecord none;
    const int i = find(name);
    return i >= 0 ? editor->getRecords()[i] : none;
}

} // namespace editortest
