// CEditorBasis: the window half. Opening, building the controls from the
// control records, both directions of the parameter binding, idle refresh and
// closing. The control factory and the programmatic creation operations are
// in ControlFactory.cpp.
//
// Walks over the controls cover every record and skip records without a view;
// control operations go only to views that are controls (a derived editor may
// put plain views at its records' positions).
#include "editor/CEditorBasis.h"

#include "description/XmlParser.h"
#include "editor/EditorText.h"
#include "gui/CControl.h"
#include "gui/CFrame.h"
#include "gui/CTooltipSupport.h"
#include "gui/CViewContainer.h"
#include "platform/MessageBox.h"
#include "vst/AudioEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using VSTGUI::CControl;
using VSTGUI::CView;
using VSTGUI::CViewContainer;

namespace {

constexpr long kTooltipDelayMs = 500;

constexpr const char* kMissingParameterCount =
    "m_nVstParameters not set. \n Please set m_nVstParameters = kNumControlsVST in Editor\n or call 20 ;)";

// Null for a missing view as well as for a plain one, so callers skip both with one test.
CControl* asControl(CView* view) { return dynamic_cast<CControl*>(view); }

} // namespace

bool CEditorBasis::open(void* ptr)
{
    // Opening twice without a close in between drops the earlier frame first; its views and open
    // gestures are ended with it.
    if (frame)
        close();
    m_pParentWindow = ptr;
    if (m_bHasDescription) {
        if (m_bKeepLoaded) {
            // With m_bKeepLoaded the bitmaps survive close(), so they are loaded at the first open
            // and later opens read the control records alone.
            loadDescription(m_description.currentId,
                            m_bLoadedOnce ? kLoadControls : kLoadBitmaps | kLoadControls);
            m_bLoadedOnce = true;
        } else {
            loadDescription(m_description.currentId, kLoadBitmaps | kLoadControls);
        }
    }
    setRectFromBackground();
    AEffGUIEditor::open(ptr);

    // The frame has the editor's coordinates; its window is the rectangle.
    const VSTGUI::CBitmap* background = m_bitmaps.getDefault();
    // A 400 by 300 background at scale 1.5 gives a host rectangle of 600 by 450, while the frame
    // stays 400 by 300 and is handed the scale separately.
    const VSTGUI::CCoord width = background ? background->getWidth() : rect.right - rect.left;
    const VSTGUI::CCoord height = background ? background->getHeight() : rect.bottom - rect.top;
    frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, width, height), ptr, this, m_fScale);
    if (!frame)
        return false;
    frame->setTransparency(m_bTransparent);
    buildControls();
    return true;
}

void CEditorBasis::setScale(double factor)
{
    // The finite test comes first because clamping a NaN would let it through. With the limits 1
    // and 2, a factor of 3 becomes 2 and 0.5 becomes 1.
    m_fScale = std::isfinite(factor)
                   ? std::clamp(factor, VSTGUI::CFrame::kMinScale, VSTGUI::CFrame::kMaxScale)
                   : 1.0;
    scaleRect();
}

bool CEditorBasis::changeScale(double factor)
{
    const double old = m_fScale;
    const vst::ERect oldRect = rect;
    setScale(factor);
    // Compared after setScale() has clamped: at scale 2 a request for 3 changes nothing, and the
    // host is not asked. Without a frame the new scale waits for the next open.
    if (!frame || m_fScale == old)
        return true;
    if (!sizeWindow(rect.right - rect.left, rect.bottom - rect.top)) {
        // setScale() has already changed both, so a refusal has to restore scale and rectangle
        // together.
        m_fScale = old;
        rect = oldRect;
        return false;
    }
    void* parent = m_pParentWindow;
    // The frame gets its scale when open() constructs it, so the window is torn down and built
    // again. Any view pointer a caller kept is dead afterwards.
    close();
    open(parent);
    return true;
}

void CEditorBasis::close()
{
    // Comes first so that the host hears the end of a drag that the closing window cuts short.
    endAllParameterEdits();
    // A view taken out by hideControl() has no parent and would not be destroyed with the frame,
    // so hidden views are put back first. This needs the frame, the containers and the control
    // array still intact.
    for (int i = 0; i < m_nRecords; ++i)
        showControl(i);
    // Cleared before the teardown, so a parameter change arriving during it returns early in
    // setParameter() and touches no view.
    m_bBuilt = false;
    if (!m_bKeepLoaded)
        m_bitmaps.release();
    AEffGUIEditor::close();
    frame = nullptr;
    // The views went with the frame.
    for (int i = 0; i < m_nRecords; ++i)
        m_ppControls[i] = nullptr;
    for (auto& container : m_ppContainers)
        container = nullptr;
    m_pAboutBox = nullptr;
}

void CEditorBasis::rebuildOpenWindow()
{
    if (!frame)
        return;
    // Every view of the old build is a child of the frame or a container (the
    // load showed the hidden ones); the control array may still point at them
    // when the load kept the records.
    m_bBuilt = false;
    frame->removeAll(true);
    for (int i = 0; i < m_nRecords; ++i)
        m_ppControls[i] = nullptr;
    // These pointers went dead with removeAll(), and buildControls() must not find them.
    for (auto& container : m_ppContainers)
        container = nullptr;
    buildControls();
    frame->setDirty(true);
    frame->invalid();
}

bool CEditorBasis::buildControls()
{
    if (!frame)
        return false;
    VSTGUI::CBitmap* backgroundBitmap = m_bitmaps.get(m_nBackgroundId);
    frame->setBackground(backgroundBitmap);
    if (backgroundBitmap)
        frame->setSize(backgroundBitmap->getWidth(), backgroundBitmap->getHeight());
    m_pAboutBox = nullptr;
    for (auto& container : m_ppContainers)
        container = nullptr;

    int failures = 0;
    for (int i = 0; i < m_nRecords; ++i) {
        ControlRecord& record = m_pRecords[i];
        // A mismatch is reported but does not stop the build; from here on the loop index serves
        // as the tag.
        if (record.tag != i)
            platform::messageBox(record.name, "iControlTag!=i");
        VSTGUI::CBitmap* background = m_bitmaps.get(record.backgroundId);
        VSTGUI::CBitmap* handle = m_bitmaps.get(record.handleId);
        // Binding happens before the control is made, and also for a record that ends up without a
        // view.
        if (m_pController)
            m_pController->bindControl(record.parameter, i);

        const bool made = createControl(record.x, record.y, record.width, record.height, i, record.parameter,
                                        background, handle);
        // Looked up after createControl(), since the array was emptied above: a container has to
        // be registered by this record or an earlier one to be found. Otherwise the view goes
        // straight into the frame.
        CViewContainer* container = record.container >= 0 && record.container < kMaxContainers
                                        ? m_ppContainers[record.container]
                                        : nullptr;
        // A container reaches the window through the frame.
        if (container && !container->isAttached())
            frame->addView(container);
        if (made && m_ppControls[i]) {
            if (container && container != m_ppControls[i])
                container->addView(m_ppControls[i]);
            else
                frame->addView(m_ppControls[i]);
        } else {
            ++failures;
        }

        if (m_ppControls[i] && record.bHasToolTip && record.toolTip[0] != '\0') {
            char text[editortext::kTooltipBytes];
            const int length =
                editortext::tooltipToUtf8(record.toolTip, descriptionIsUtf8(), text, sizeof text);
            // The size is one more than the text length, to take in the terminating zero.
            m_ppControls[i]->setAttribute(VSTGUI::kCViewTooltipAttribute, length + 1, text);
        }
    }
    // Records that made no view are counted out: 40 records with 3 failures give 37. Loops over
    // the control array must still run to m_nRecords, because the gaps stay in place.
    m_nControls = m_nRecords - failures;
    // Has to be set before the values are sent below, since setParameter() ignores calls while it
    // is false.
    m_bBuilt = true;

    // The frame owns its tooltip support; one per frame.
    if (frame->getMouseObserver() == nullptr)
        new VSTGUI::CTooltipSupport(frame, kTooltipDelayMs);

    // Gives the new controls their starting values, as if each parameter had just changed.
    if (m_pController)
        for (int j = 0; j < m_pController->getCount(); ++j)
            setParameter(j, m_pController->getNormalized(j));
    return true;
}

// With a track offset of 3, a multi-track parameter 12 becomes 15, a parameter without tracks
// stays as it is, and -1 stays -1. The record index is not checked here, so callers must pass one
// in range.
int CEditorBasis::boundParameter(int recordIndex) const
{
    int p = m_pRecords[recordIndex].parameter;
    if (p >= 0 && m_pController && m_pController->getTracks(p) > 0)
        p += m_nTrackOffset;
    return p;
}

// The index is compared with the bound parameter, track offset included, so a multi-track control
// follows the selected track alone. Several controls may show the same parameter, so the walk does
// not stop at the first match.
void CEditorBasis::setParameter(vst::int32 index, float value)
{
    if (!m_bBuilt || !m_pController)
        return;
    for (int i = 0; i < m_nRecords; ++i) {
        CControl* control = asControl(m_ppControls[i]);
        if (!control || m_pRecords[i].parameter < 0 || boundParameter(i) != index)
            continue;
        const ControlRecord& record = m_pRecords[i];
        // Members of a group act like radio buttons: the one whose groupValue equals the physical
        // value shows 1, the others 0. The value is read back from the controller, which must
        // therefore hold the new one before this call.
        if (record.groupValue >= 0)
            control->setValue(
                m_pController->getPhysical(index) == static_cast<float>(record.groupValue) ? 1.0f : 0.0f);
        else if (record.bNormalized)
            control->setValue(value);
        else
            control->setValue(m_pController->denormalize(index, value));
        control->setDirty(true);
    }
}

// The reverse of setParameter(): the control's tag is its record index, and its value is turned
// into a normalized one for the plug-in. Controls with a tag outside the records are ignored.
void CEditorBasis::valueChanged(CControl* pControl)
{
    if (!pControl || !m_pController)
        return;
    const long tag = pControl->getTag();
    float v = pControl->getValue();
    if (tag < 0 || tag >= m_nRecords)
        return;
    const ControlRecord& record = m_pRecords[tag];
    if (record.parameter < 0)
        return;
    const int p = boundParameter(static_cast<int>(tag));
    // The member already on: nothing changes, so nothing is sent.
    if (record.groupValue >= 0 && m_pController->getPhysical(p) == static_cast<float>(record.groupValue))
        return;
    // A group member sends its own groupValue, whatever value the control holds.
    if (record.groupValue >= 0)
        v = m_pController->normalize(p, static_cast<float>(record.groupValue));
    else if (!record.bNormalized)
        v = m_pController->normalize(p, v);
    if (p < m_nVstParameters)
        automateParameter(p, v);
    else
        m_pController->setInternal(p, v);
    if (m_nVstParameters == 0)
        platform::messageBox("Warning!", kMissingParameterCount);
}

void CEditorBasis::setTrackOffset(int offset)
{
    // Stored before the loop, because setParameter() matches controls through boundParameter(),
    // which reads the new offset.
    m_nTrackOffset = offset;
    if (!m_pController)
        return;
    for (int i = 0; i < m_nRecords; ++i) {
        const int p = m_pRecords[i].parameter;
        if (p < 0 || m_pController->getTracks(p) <= 0 || !asControl(m_ppControls[i]))
            continue;
        // With parameter 12 and offset 3, the value of parameter 15 is fetched and shown.
        setParameter(p + offset, m_pController->getNormalized(p + offset));
    }
}

void CEditorBasis::idle()
{
    if (m_bReloadRequest) {
        // The load replaces the bitmaps and builds an open window again; a
        // load that fails takes nothing, and the window goes on as it was.
        const bool built = m_bBuilt;
        // Off during the load, so parameter changes do not reach controls being replaced. On
        // success buildControls() turns it on again; on failure the old state is restored.
        m_bBuilt = false;
        // 0xF7 has the bitmap, control and parameter bits set and kLoadResetValues (8) clear, so
        // the table is defined again with its values kept.
        if (!loadDescription(m_description.currentId, 0xF7))
            m_bBuilt = built;
        // Cleared after a failure too, so a bad description is not loaded again at every idle
        // call.
        m_bReloadRequest = false;
    }
    if (m_bBuilt && m_pController) {
        m_pController->beginMeterRead();
        for (int i = 0; i < m_nRecords; ++i) {
            const ControlRecord& record = m_pRecords[i];
            const int p = record.parameter;
            CControl* control = asControl(m_ppControls[i]);
            // Only the editor's own entries change here; a physical read-out
            // shows entries that are not automatable.
            if (!record.bIdleRefresh || p < 0 || !control ||
                (!record.bNormalized && m_pController->getStyle(p) == 0))
                continue;
            float v = 0.0f;
            // With no new output the control keeps its value. The output arrives in physical
            // units, so it is normalized for controls that work in 0 to 1.
            if (m_pController->takeOutput(p, v))
                control->setValue(record.bNormalized ? m_pController->normalize(p, v) : v);
        }
        AEffGUIEditor::idle();
        m_pController->endMeterRead();
    } else {
        AEffGUIEditor::idle();
    }
}

bool CEditorBasis::onKeyDown(vst::VstKeyCode& keyCode)
{
    // A view with the keyboard focus (an open field, a clicked knob) takes a
    // key the host forwards first; with none the host's keys stay the host's.
    if (frame && frame->getFocusView() && AEffGUIEditor::onKeyDown(keyCode))
        return true;
    // Also reached when the focused view declined the key.
    return m_pController && m_pController->keyDown(keyCode);
}

// A container's own record may carry that container's number; the last test then answers with the
// frame, so a container is never its own parent. The answer is null while the window is closed.
CViewContainer* CEditorBasis::homeOf(int index) const
{
    const int number = m_pRecords[index].container;
    if (number >= 0 && number < kMaxContainers && m_ppContainers[number] &&
        m_ppContainers[number] != m_ppControls[index])
        return m_ppContainers[number];
    return frame;
}

void CEditorBasis::hideControl(int index)
{
    if (index < 0 || index >= m_nRecords || !m_ppControls[index])
        return;
    CViewContainer* home = homeOf(index);
    // False keeps the view alive, and m_ppControls still points to it for showControl(). The
    // isChild() test makes a second hide do nothing.
    if (home && home->isChild(m_ppControls[index]))
        home->removeView(m_ppControls[index], false);
}

void CEditorBasis::showControl(int index)
{
    if (index < 0 || index >= m_nRecords || !m_ppControls[index])
        return;
    CViewContainer* home = homeOf(index);
    if (home && !home->isChild(m_ppControls[index])) {
        home->addView(m_ppControls[index]);
        m_ppControls[index]->setDirty(true);
    }
}

void CEditorBasis::getDisplayText(float value, char* text, long)
{
    // The limit is kTextBytes, not the caller's buffer size, so the buffer must hold that many
    // bytes. 3.14159 gives "3.1".
    if (text)
        std::snprintf(text, kTextBytes, "%.1f", value);
}

void CEditorBasis::convertEditText(const char* input, char* output, long)
{
    if (!output)
        return;
    // Null input gives an empty text; longer input is cut to 255 bytes and a terminating zero.
    std::snprintf(output, kTextBytes, "%s", input ? input : "");
}

void CEditorBasis::beginEditControl(long tag)
{
    // A tag without a parameter gives -1, which beginParameterEdit() drops.
    beginParameterEdit(getParameterOfControl(static_cast<int>(tag)));
}

void CEditorBasis::endEditControl(long tag)
{
    endParameterEdit(getParameterOfControl(static_cast<int>(tag)));
}

bool CEditorBasis::descriptionIsUtf8() const
{
    // The last parameter entry decides for the whole description; without a parser or entries the
    // answer is false.
    const XmlParser* parser = m_pLoader->getParser();
    return parser && parser->getParameters().size() > 0 && parser->getParameters().back().utf8 != 0;
}

// A record with a view takes precedence over a host parameter of the same number. With 10 records
// and 20 host parameters, index 4 whose control shows parameter 7 gives 7, index 15 gives 15, and
// a control bound to parameter 25 gives -1.
int CEditorBasis::gestureParameter(long index) const
{
    if (index < 0)
        return -1;
    int p = -1;
    if (index < m_nRecords && m_ppControls && m_ppControls[index])
        p = boundParameter(static_cast<int>(index));
    else if (index < m_nVstParameters)
        p = static_cast<int>(index);
    return p >= 0 && p < m_nVstParameters ? p : -1;
}

void CEditorBasis::beginEdit(long index) { beginParameterEdit(gestureParameter(index)); }

void CEditorBasis::endEdit(long index) { endParameterEdit(gestureParameter(index)); }

// The depth array grows on demand, so an index past its end has had no gesture yet.
bool CEditorBasis::isEditingParameter(int parameter) const
{
    return parameter >= 0 && static_cast<std::size_t>(parameter) < m_editDepth.size() &&
           m_editDepth[static_cast<std::size_t>(parameter)] > 0;
}

void CEditorBasis::beginParameterEdit(int parameter)
{
    if (parameter < 0 || parameter >= m_nVstParameters)
        return;
    const auto p = static_cast<std::size_t>(parameter);
    if (m_editDepth.size() <= p)
        m_editDepth.resize(p + 1, 0);
    // Two nested begins raise the depth to 2, but the controller hears the first alone; it hears
    // the end when the depth is back at 0.
    if (m_editDepth[p]++ == 0 && m_pController)
        m_pController->beginEdit(parameter);
}

void CEditorBasis::endParameterEdit(int parameter)
{
    // An end without a begin stops here, so a depth cannot fall below zero.
    if (!isEditingParameter(parameter))
        return;
    if (--m_editDepth[static_cast<std::size_t>(parameter)] == 0 && m_pController)
        m_pController->endEdit(parameter);
}

void CEditorBasis::endAllParameterEdits()
{
    for (std::size_t p = 0; p < m_editDepth.size(); ++p)
        if (m_editDepth[p] > 0) {
            // Zeroed rather than counted down: however deep the nesting, the controller hears one
            // end, and a late end from a view is then dropped.
            m_editDepth[p] = 0;
            if (m_pController)
                m_pController->endEdit(static_cast<int>(p));
        }
}

void CEditorBasis::automateParameter(int parameter, float normalized)
{
    if (!m_pController)
        return;
    // Remembered up front, because beginParameterEdit() changes the answer. During a drag the open
    // gesture covers each change; a lone click gets its own begin, change and end.
    const bool own = !isEditingParameter(parameter);
    if (own)
        beginParameterEdit(parameter);
    m_pController->changeParameter(parameter, normalized);
    if (own)
        endParameterEdit(parameter);
}
