// The framework's editor: its bitmaps, controls and the plug-in's parameter
// set are defined by the UI description compiled into the module.
//
// Loading the description (this file's first half, CEditorBasisDescription.cpp)
// needs no window: the plug-in creates the editor right after its parameter
// table and calls initFromDescription() once, which defines the table's
// entries. The window half (open, close, building the controls, idle) lives in
// CEditorBasis.cpp.
//
// Threads: the host's user-interface thread, except setParameter, which the
// plug-in's parameter setter calls on whatever thread sets parameters.
#pragma once

#include "editor/BitmapTable.h"
#include "editor/ControlRecord.h"
#include "gui/AEffGUIEditor.h"
#include "gui/CColor.h"

#include <cstdint>
#include <iosfwd>

class COpcodesBasis;
class XmlParser;

namespace VSTGUI {
class CView;
class CViewContainer;
}

// Which description resources the plug-in has: ids first to last, the current
// one read for bitmaps, controls and parameters.
struct UIDescriptionInfo {
    std::int32_t firstId = -1;
    std::int32_t currentId = -1;
    std::int32_t lastId = -1;
    char name[64] = {};                 // stored only
};

class CEditorBasis : public VSTGUI::AEffGUIEditor {
public:
    // Flag bits of loadDescription.
    enum LoadFlags : int {
        kLoadBitmaps = 1,               // bitmap table and editor rectangle
        kLoadControls = 2,              // control records
        kLoadParameters = 4,            // parameter records to the table's defineAll
        kLoadResetValues = 8,           // with kLoadParameters: defineAll without keeping values
    };
    static constexpr int kMaxContainers = 64;
    // Caption of the description's error messages.
    static constexpr const char* kMessageCaption = "Trisect";

    // Registers itself as the effect's editor (the effect owns it from then on).
    // info may be null: then there is no description.
    CEditorBasis(vst::AudioEffect* effect, COpcodesBasis* opcodes, const UIDescriptionInfo* info = nullptr);
    ~CEditorBasis() override;

    // Creation-time load: reads every description, then the current one for
    // bitmaps, controls and parameters (values reset to the defaults); sets
    // the editor rectangle from the background and releases the bitmaps.
    virtual void initFromDescription();
    // Replaces the control records with a copy of records (count of them) and
    // an empty control array.
    virtual void storeControlRecords(const ControlRecord* records, int count);
    // Loads, deciphers and reads the description resource of type "BINARY"
    // with that id and takes what the flags ask for. Failures ("Resource Not
    // Found", or "Error 21" for an unreadable text) show a message box and
    // take nothing; the answer is then false.
    virtual bool loadDescription(int resourceId, int flags);
    // Parameter index of the control record with that tag; -1 for none or a
    // tag outside 0 .. m_nVstParameters - 1.
    virtual int getParameterOfControl(int tag);
    // Deciphers all of input into output with the module's key, 16-byte
    // blocks in code book mode.
    virtual void decipherDescription(std::istream& input, std::ostream& output);

    COpcodesBasis* getOpcodes() const { return m_pOpcodes; }
    int getRecordCount() const { return m_nRecords; }
    const ControlRecord* getRecords() const { return m_pRecords; }
    const BitmapTable& getBitmaps() const { return m_bitmaps; }
    int getBackgroundId() const { return m_nBackgroundId; }
    int getVstParameterCount() const { return m_nVstParameters; }
    const UIDescriptionInfo& getDescriptionInfo() const { return m_description; }

protected:
    // Called at the end of a load while the window is open (the window half
    // removes all views and builds the controls again).
    virtual void rebuildOpenWindow() {}
    void setRectFromBackground();

    XmlParser* m_pParser = nullptr;
    BitmapTable m_bitmaps;
    COpcodesBasis* m_pOpcodes = nullptr;
    VSTGUI::CView* m_pAboutBox = nullptr;
    std::int32_t m_nVstParameters = 0;
    std::int32_t m_nControls = 0;
    std::int32_t m_nRecords = 0;
    std::int32_t m_nTrackOffset = 0;
    bool m_bBuilt = false;
    ControlRecord* m_pRecords = nullptr;
    VSTGUI::CView** m_ppControls = nullptr;      // one per record, null where none was made
    VSTGUI::CViewContainer* m_ppContainers[kMaxContainers] = {};
    VSTGUI::CColor m_fontColor = {255, 255, 255, 255};
    VSTGUI::CColor m_backColor = {0, 0, 0, 255};
    std::int32_t m_nBackgroundId = -1;
    bool m_bKeepLoaded = false;
    bool m_bPeakHoldMeters = false;
    bool m_bReloadRequest = false;
    bool m_bTransparent = true;
    bool m_bBitmapAlpha = true;
    bool m_bLoadedOnce = false;
    bool m_bHasDescription = false;
    UIDescriptionInfo m_description;
    void* m_pParentWindow = nullptr;
};
