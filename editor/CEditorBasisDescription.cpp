// CEditorBasis: construction and loading the UI description (no window
// needed). The loader fetches, deciphers and reads; the editor takes the
// bitmaps, control records and its size from the reader.
#include "editor/CEditorBasis.h"

#include "description/XmlParser.h"
#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "vst/AudioEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace {

vst::int16 toRectCoordinate(double v)
{
    if (!(v > 0))
        return 0;
    return static_cast<vst::int16>(std::min<double>(v, std::numeric_limits<vst::int16>::max()));
}

} // namespace

CEditorBasis::CEditorBasis(vst::AudioEffect* effect, ParameterTable* table, const UIDescriptionInfo* info)
    : CEditorBasis(effect, nullptr, std::make_unique<DescriptionLoader>(table, info))
{}

CEditorBasis::CEditorBasis(vst::AudioEffect* effect, std::unique_ptr<DescriptionLoader> loader)
    : CEditorBasis(effect, nullptr, std::move(loader))
{}

CEditorBasis::CEditorBasis(vst::AudioEffect* effect, std::unique_ptr<EditController> controller,
                           std::unique_ptr<DescriptionLoader> loader)
    : VSTGUI::AEffGUIEditor(effect), m_pLoader(std::move(loader)), m_pController(std::move(controller))
{
    if (m_pLoader->hasDescription()) {
        m_description = m_pLoader->getInfo();
        m_bHasDescription = true;
    }
    if (effect)
        effect->setEditor(this);
}

CEditorBasis::~CEditorBasis()
{
    // close() keeps the bitmaps when m_bKeepLoaded; otherwise they are gone already.
    m_bitmaps.release();
}

void CEditorBasis::initFromDescription()
{
    if (!m_bHasDescription) {
        m_description.firstId = m_description.currentId = m_description.lastId = -1;
        return;
    }
    // The parameters are defined by now (by this loader, or by the plug-in's
    // before it handed the loader over); the editor's part comes from the
    // current description the reader holds.
    if (m_pLoader->initFromDescription())
        takeDescription(kLoadBitmaps | kLoadControls);
    setRectFromBackground();
    m_bitmaps.release();
}

void CEditorBasis::setRectFromBackground()
{
    const VSTGUI::CBitmap* background = m_bitmaps.getDefault();
    m_nBaseWidth = background ? background->getWidth() : 0;
    m_nBaseHeight = background ? background->getHeight() : 0;
    scaleRect();
}

void CEditorBasis::scaleRect()
{
    rect.top = 0;
    rect.left = 0;
    // The frame's window size at this scale.
    rect.bottom = toRectCoordinate(VSTGUI::CFrame::scaledLength(m_nBaseHeight, m_fScale));
    rect.right = toRectCoordinate(VSTGUI::CFrame::scaledLength(m_nBaseWidth, m_fScale));
}

void CEditorBasis::storeControlRecords(const ControlRecord* records, int count)
{
    m_pRecords.reset();
    m_ppControls.reset();
    m_nRecords = std::max(0, count);
    if (m_nRecords == 0 || records == nullptr) {
        m_nRecords = 0;
        return;
    }
    m_pRecords = std::make_unique<ControlRecord[]>(m_nRecords);
    m_ppControls = std::make_unique<VSTGUI::CView*[]>(m_nRecords);
    for (int i = 0; i < m_nRecords; ++i) {
        m_pRecords[i] = records[i];
        m_pRecords[i].bNormalized = true;
        m_pRecords[i].bIdleRefresh = false;
        m_ppControls[i] = nullptr;
    }
}

void CEditorBasis::decipherDescription(std::istream& input, std::ostream& output)
{
    m_pLoader->decipher(input, output);
}

bool CEditorBasis::loadDescription(int resourceId, int flags)
{
    std::stringstream input(std::ios::in | std::ios::out | std::ios::binary);
    if (!m_pLoader->fetch(resourceId, input))
        return false;
    std::stringstream output(std::ios::in | std::ios::out | std::ios::binary);
    decipherDescription(input, output);
    if (!m_pLoader->parse(output))
        return false;
    takeDescription(flags);
    return true;
}

void CEditorBasis::takeDescription(int flags)
{
    const XmlParser& parser = *m_pLoader->getParser();
    m_nBackgroundId = parser.getBackgroundId();
    // An open window is built again below: hidden views go back to their
    // containers first, so that the rebuild releases them with the others.
    if (isOpen())
        for (int i = 0; i < m_nRecords; ++i)
            showControl(i);

    if (flags & kLoadBitmaps) {
        std::vector<std::int32_t> ids(static_cast<std::size_t>(parser.getResourceCount()));
        parser.copyResourceIds(ids.data());
        std::vector<std::int32_t> highIds;
        for (const ResourceEntry& e : parser.getResources())
            highIds.push_back(e.id2x);
        m_bitmaps.build(ids.data(), static_cast<int>(ids.size()), m_nBackgroundId, m_bBitmapAlpha,
                        highIds.data());
        setRectFromBackground();
    }
    if (flags & kLoadControls) {
        std::vector<ControlRecord> records(static_cast<std::size_t>(parser.getControlCount()));
        parser.copyControls(records.data());
        storeControlRecords(records.data(), static_cast<int>(records.size()));
    }
    if (flags & kLoadParameters)
        m_pLoader->defineParameters((flags & kLoadResetValues) == 0);
    if (isOpen())
        rebuildOpenWindow();
}

int CEditorBasis::getParameterOfControl(int tag)
{
    if (tag < 0 || tag >= m_nVstParameters)
        return -1;
    for (int i = 0; i < m_nRecords; ++i)
        if (m_pRecords[i].tag == tag)
            return m_pRecords[i].parameter;
    return -1;
}
