// CEditorBasis: construction and loading the UI description (no window needed).
#include "editor/CEditorBasis.h"

#include "editor/Cast256Cipher.h"
#include "editor/DescriptionKey.h"
#include "editor/XmlParser.h"
#include "gui/CBitmap.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "plugin/COpcodesBasis.h"
#include "vst/AudioEffect.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kUnreadableDescription = "Error 21";

vst::int16 toRectCoordinate(double v)
{
    if (!(v > 0))
        return 0;
    return static_cast<vst::int16>(std::min<double>(v, std::numeric_limits<vst::int16>::max()));
}

} // namespace

CEditorBasis::CEditorBasis(vst::AudioEffect* effect, COpcodesBasis* opcodes, const UIDescriptionInfo* info)
    : VSTGUI::AEffGUIEditor(effect), m_pOpcodes(opcodes)
{
    if (info) {
        m_description = *info;
        m_bHasDescription = true;
    }
    if (effect)
        effect->setEditor(this);
}

CEditorBasis::~CEditorBasis()
{
    delete[] m_pRecords;
    delete[] m_ppControls;
    delete m_pParser;
    // close() keeps the bitmaps when m_bKeepLoaded; otherwise they are gone already.
    m_bitmaps.release();
}

void CEditorBasis::initFromDescription()
{
    if (!m_bHasDescription) {
        m_description.firstId = m_description.currentId = m_description.lastId = -1;
        return;
    }
    for (int id = m_description.firstId; id <= m_description.lastId && id >= 0; ++id)
        loadDescription(id, 0);
    loadDescription(m_description.currentId, kLoadBitmaps | kLoadControls | kLoadParameters | kLoadResetValues);
    setRectFromBackground();
    m_bitmaps.release();
}

void CEditorBasis::setRectFromBackground()
{
    const VSTGUI::CBitmap* background = m_bitmaps.getDefault();
    rect.top = 0;
    rect.left = 0;
    rect.bottom = background ? toRectCoordinate(background->getHeight()) : 0;
    rect.right = background ? toRectCoordinate(background->getWidth()) : 0;
}

void CEditorBasis::storeControlRecords(const ControlRecord* records, int count)
{
    delete[] m_pRecords;
    delete[] m_ppControls;
    m_pRecords = nullptr;
    m_ppControls = nullptr;
    m_nRecords = std::max(0, count);
    if (m_nRecords == 0 || records == nullptr) {
        m_nRecords = 0;
        return;
    }
    m_pRecords = new ControlRecord[m_nRecords];
    m_ppControls = new VSTGUI::CView*[m_nRecords];
    for (int i = 0; i < m_nRecords; ++i) {
        m_pRecords[i] = records[i];
        m_pRecords[i].bNormalized = true;
        m_pRecords[i].bIdleRefresh = false;
        m_ppControls[i] = nullptr;
    }
}

void CEditorBasis::decipherDescription(std::istream& input, std::ostream& output)
{
    Cast256Cipher cipher;
    cipher.setKey(kDescriptionKey, 128);
    for (;;) {
        std::uint8_t block[Cast256Cipher::kBlockBytes] = {};
        input.read(reinterpret_cast<char*>(block), sizeof block);
        const std::streamsize got = input.gcount();
        if (got <= 0)
            break;
        cipher.decryptBlock(block);
        output.write(reinterpret_cast<const char*>(block), sizeof block);
        if (got < static_cast<std::streamsize>(sizeof block))
            break;
    }
}

bool CEditorBasis::loadDescription(int resourceId, int flags)
{
    const platform::ResourceData resource = platform::loadResource("BINARY", resourceId);
    if (!resource) {
        // Nothing catches an exception across the host's call, so the failure
        // is shown instead and the load takes nothing.
        platform::messageBox(kMessageCaption, platform::kResourceNotFound);
        return false;
    }

    std::stringstream input(std::ios::in | std::ios::out | std::ios::binary);
    input.write(reinterpret_cast<const char*>(resource.data), static_cast<std::streamsize>(resource.size));
    std::stringstream output(std::ios::in | std::ios::out | std::ios::binary);
    decipherDescription(input, output);

    if (!m_pParser)
        m_pParser = new XmlParser();
    try {
        m_pParser->parse(output);
    } catch (const std::exception&) {
        platform::messageBox(kMessageCaption, kUnreadableDescription);
        return false;
    }

    m_nBackgroundId = m_pParser->getBackgroundId();
    // An open window is built again below: hidden views go back to their
    // containers first, so that the rebuild releases them with the others.
    if (isOpen())
        for (int i = 0; i < m_nRecords; ++i)
            showControl(i);

    if (flags & kLoadBitmaps) {
        std::vector<std::int32_t> ids(static_cast<std::size_t>(m_pParser->getResourceCount()));
        m_pParser->copyResourceIds(ids.data());
        m_bitmaps.build(ids.data(), static_cast<int>(ids.size()), m_nBackgroundId, m_bBitmapAlpha);
        setRectFromBackground();
    }
    if (flags & kLoadControls) {
        std::vector<ControlRecord> records(static_cast<std::size_t>(m_pParser->getControlCount()));
        m_pParser->copyControls(records.data());
        storeControlRecords(records.data(), static_cast<int>(records.size()));
    }
    if ((flags & kLoadParameters) && m_pOpcodes) {
        std::vector<ParameterRecord> records(static_cast<std::size_t>(m_pParser->getParameterCount()));
        m_pParser->copyParameters(records.data());
        m_pOpcodes->defineAll(records.data(), static_cast<int>(records.size()), (flags & kLoadResetValues) == 0);
    }
    if (isOpen())
        rebuildOpenWindow();
    return true;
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
