// The framework's editor: its bitmaps, controls and the plug-in's parameter
// set are defined by the UI description compiled into the module.
//
// Loading the description (this file's first half, CEditorBasisDescription.cpp)
// needs no window. The DescriptionLoader fetches, deciphers and reads it and
// defines the parameter table; the editor takes bitmaps, control records and
// its size from the loader's reader. The plug-in defines its table with a
// loader when an instance is created and hands the loader to its editor; an
// editor made from a UIDescriptionInfo has one of its own. Either way
// initFromDescription() is called once. The window half (open, close,
// building the controls, idle) lives in CEditorBasis.cpp.
//
// The editor reaches the plug-in only through its controller
// (description/EditController.h): values and definitions, gestures and
// automation, the meters. Without one it shows the description and sends
// nothing.
//
// Threads: the host's user-interface thread. setParameter and
// sampleRateChanged run there too: the plug-in reports changes through
// notifyParameter and notifySampleRate, which the kit's editor base passes on
// at once on the editor's thread and keeps for the next idle call when they
// come from another thread.
#pragma once

#include "description/ControlRecord.h"
#include "description/DescriptionLoader.h"
#include "description/EditController.h"
#include "editor/BitmapTable.h"
#include "gui/AEffGUIEditor.h"
#include "gui/CColor.h"
#include "gui/CControlListener.h"
#include "gui/CRect.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace VSTGUI {
class CBitmap;
class CControl;
class CView;
class CViewContainer;
} // namespace VSTGUI

class CEditorBasis : public VSTGUI::AEffGUIEditor, public VSTGUI::CControlListener {
public:
    // Flag bits of loadDescription.
    enum LoadFlags : int {
        kLoadBitmaps = 1,     // bitmap table and editor rectangle
        kLoadControls = 2,    // control records
        kLoadParameters = 4,  // parameter records to the table's defineAll
        kLoadResetValues = 8, // with kLoadParameters: defineAll without keeping values
    };
    static constexpr int kMaxContainers = 64;
    // Caption of the description's error messages.
    static constexpr const char* kMessageCaption = DescriptionLoader::kMessageCaption;

    // Registers itself as the effect's editor (the effect owns it from then
    // on) and talks to the plug-in through controller (may be null); loads
    // through loader (not null; its table and its info), which may have read
    // the descriptions already (the plug-in's).
    CEditorBasis(vst::AudioEffect* effect, std::unique_ptr<EditController> controller,
                 std::unique_ptr<DescriptionLoader> loader);
    // Without a controller: the description's records define table; info may
    // be null: then there is no description.
    CEditorBasis(vst::AudioEffect* effect, ParameterTable* table, const UIDescriptionInfo* info = nullptr);
    CEditorBasis(vst::AudioEffect* effect, std::unique_ptr<DescriptionLoader> loader);
    ~CEditorBasis() override;

    // Creation-time load: the loader's initFromDescription (every
    // description read, then the current one, which defines the parameters
    // with the values reset to the defaults), then bitmaps and control records
    // from the current one; sets the editor rectangle from the background and
    // releases the bitmaps.
    virtual void initFromDescription();
    // Replaces the control records with a copy of records (count of them) and
    // an empty control array.
    virtual void storeControlRecords(const ControlRecord* records, int count);
    // Loads, deciphers and reads the description resource of type "BINARY"
    // with that id and takes what the flags ask for. Failures ("Resource Not
    // Found", or "Error 21: " and the reader's message for an unreadable text)
    // show a message box and
    // take nothing; the answer is then false.
    virtual bool loadDescription(int resourceId, int flags);
    // Parameter index of the control record with that tag; -1 for none or a
    // tag outside 0 .. m_nVstParameters - 1.
    virtual int getParameterOfControl(int tag);
    // Deciphers all of input into output with the module's key, 16-byte
    // blocks in code book mode (the loader's decipher).
    virtual void decipherDescription(std::istream& input, std::ostream& output);

    // Window half (CEditorBasis.cpp). open: reads the description again
    // (bitmaps and control records), makes the frame on the host's window
    // (null: an offscreen frame) and builds the controls. close: destroys the
    // frame with every view in it.
    bool open(void* ptr) override;
    void close() override;
    // Reload request, idle refresh of output parameters, meter request, redraw.
    void idle() override;
    // The frame's focus view, when there is one, then the plug-in's key hook
    // (through the controller); true when either took the key.
    bool onKeyDown(vst::VstKeyCode& keyCode) override;
    // A parameter changed (normalized): every control bound to it follows.
    // Editor's thread; a change reported from another thread waits for idle.
    void setParameter(vst::int32 index, float value) override;
    // A control's user change goes to the plug-in: host parameters (below
    // m_nVstParameters) automated, the others set plainly.
    void valueChanged(VSTGUI::CControl* pControl) override;

    // Takes view i out of its container without releasing it / puts it back.
    virtual void hideControl(int index);
    virtual void showControl(int index);
    // Value-to-text of the displays ("%.1f") and the filter of text edits (a
    // copy); text and output hold kTextBytes bytes.
    static constexpr int kTextBytes = 256;
    virtual void getDisplayText(float value, char* text, long tag);
    virtual void convertEditText(const char* input, char* output, long tag);
    // Host edit gestures for the parameter of the control with that tag.
    virtual void beginEditControl(long tag);
    virtual void endEditControl(long tag);
    // A control's gesture arrives from the frame with the control's tag; the
    // host hears of it for the parameter the control shows (nothing for a
    // control without host parameter). Other indices name a host parameter
    // directly; any other index is dropped.
    void beginEdit(long index) override;
    void endEdit(long index) override;
    // Host gestures open on a host parameter (begun and not yet ended).
    bool isEditingParameter(int parameter) const;

    // Programmatic controls: the editor listens to each; add puts it into the
    // frame (which then owns it). Bitmaps by pointer or by table id; null
    // when there is no frame to add to or no bitmap where one is needed.
    VSTGUI::CControl* createOnOffButton(const VSTGUI::CPoint& where, long tag, VSTGUI::CBitmap* bitmap,
                                        bool add = true);
    VSTGUI::CControl* createOnOffButton(const VSTGUI::CPoint& where, long tag, int bitmapId, bool add = true);
    VSTGUI::CControl* createKickButton(const VSTGUI::CPoint& where, long tag, VSTGUI::CBitmap* bitmap,
                                       bool add = true);
    VSTGUI::CControl* createKickButton(const VSTGUI::CPoint& where, long tag, int bitmapId, bool add = true);
    VSTGUI::CControl* createKnob(const VSTGUI::CRect& size, long tag, VSTGUI::CBitmap* background,
                                 VSTGUI::CBitmap* handle, bool add = true);
    // Over the window's background.
    VSTGUI::CControl* createKnob(const VSTGUI::CRect& size, long tag, VSTGUI::CBitmap* handle,
                                 bool add = true);
    VSTGUI::CControl* createAnimKnob(const VSTGUI::CRect& size, long tag, VSTGUI::CBitmap* strip,
                                     bool add = true);
    VSTGUI::CControl* createVerticalSlider(const VSTGUI::CRect& size, long tag, VSTGUI::CBitmap* handle,
                                           VSTGUI::CBitmap* background, bool add = true);
    VSTGUI::CControl* createVerticalSlider(const VSTGUI::CRect& size, long tag, VSTGUI::CBitmap* handle,
                                           bool add = true);
    VSTGUI::CControl* createHorizontalSlider(const VSTGUI::CRect& size, long tag, VSTGUI::CBitmap* handle,
                                             VSTGUI::CBitmap* background, bool add = true);
    VSTGUI::CControl* createHorizontalSlider(const VSTGUI::CRect& size, long tag, VSTGUI::CBitmap* handle,
                                             bool add = true);
    VSTGUI::CControl* createParamDisplay(const VSTGUI::CRect& size, long tag,
                                         VSTGUI::CBitmap* background = nullptr, bool add = true);
    VSTGUI::CControl* createTextEdit(const VSTGUI::CRect& size, long tag,
                                     VSTGUI::CBitmap* background = nullptr, bool add = true);
    VSTGUI::CControl* createAboutBox(const VSTGUI::CRect& size, VSTGUI::CBitmap* picture, bool add = true);

    // Makes one view per control record and binds it; true when built.
    virtual bool buildControls();
    // The control factory: one control for the record at tag, stored at
    // m_ppControls[tag] (not added to the frame); false when it made nothing
    // ("User" records and unknown types).
    virtual bool createControl(int x, int y, int width, int height, int tag, int parameter,
                               VSTGUI::CBitmap* background, VSTGUI::CBitmap* handle);
    // Controls bound to multi-track parameters show parameter + offset.
    virtual void setTrackOffset(int offset);

    VSTGUI::CView* getControl(int index) const
    {
        return index >= 0 && index < m_nRecords && m_ppControls ? m_ppControls[index] : nullptr;
    }
    VSTGUI::CViewContainer* getContainer(int number) const
    {
        return number >= 0 && number < kMaxContainers ? m_ppContainers[number] : nullptr;
    }
    VSTGUI::CView* getAboutBox() const { return m_pAboutBox; }
    int getControlCount() const { return m_nControls; }
    int getTrackOffset() const { return m_nTrackOffset; }
    bool isBuilt() const { return m_bBuilt; }

    // Window pixels per editor pixel (clamped to the frame's 1 to 2). The
    // editor rectangle the host sees is the background's size times the
    // scale; the views keep the description's coordinates. setScale sets the
    // rectangle at once and the window at the next open.
    void setScale(double factor);
    double getScale() const { return m_fScale; }
    // The open window at another scale: the host is asked to resize first
    // (audioMasterSizeWindow); one that refuses leaves rectangle and window as
    // they were (false). Closed, the scale is just taken. Not from inside the
    // frame's event handling (it makes a new frame): from idle.
    bool changeScale(double factor);

    // The plug-in as the editor sees it; null without one.
    EditController* getController() const { return m_pController.get(); }
    const DescriptionLoader& getLoader() const { return *m_pLoader; }
    int getRecordCount() const { return m_nRecords; }
    const ControlRecord* getRecords() const { return m_pRecords.get(); }
    const BitmapTable& getBitmaps() const { return m_bitmaps; }
    int getBackgroundId() const { return m_nBackgroundId; }
    int getVstParameterCount() const { return m_nVstParameters; }
    const UIDescriptionInfo& getDescriptionInfo() const { return m_description; }

protected:
    // Called at the end of a load while the window is open (the window half
    // removes all views and builds the controls again).
    virtual void rebuildOpenWindow();
    // Parameter shown by record i's control: its parameter, plus the track
    // offset for a multi-track one; -1 none.
    int boundParameter(int recordIndex) const;
    // Container that holds record i's view: its container, else the frame.
    VSTGUI::CViewContainer* homeOf(int recordIndex) const;
    // Host parameter of a gesture index: for a record's control its bound
    // host parameter, any other index as it is; -1 when that is not a host
    // parameter.
    int gestureParameter(long index) const;
    // Host gestures by parameter, nested as the views ask: the host hears the
    // first begin and the last end of a parameter, nothing for an index that
    // is not a host parameter and no end without a begin.
    void beginParameterEdit(int parameter);
    void endParameterEdit(int parameter);
    // Ends every gesture still open (the window closes during a drag).
    void endAllParameterEdits();
    // A user change of host parameter p: automated inside p's gesture, one of
    // its own when none is open.
    void automateParameter(int parameter, float normalized);
    // The description declared its texts UTF-8.
    bool descriptionIsUtf8() const;
    // Makes the editor the control's listener and, with add, puts it into the frame.
    VSTGUI::CControl* adopt(VSTGUI::CControl* control, bool add);
    // The editor rectangle: the background's size (taken here) times the scale.
    void setRectFromBackground();
    // The last background's size times the scale.
    void scaleRect();
    // The second half of a load, once the loader's reader has read the
    // description: what the flags ask for, and an open window built again.
    void takeDescription(int flags);

    // Fetches, deciphers and reads the description and defines the table;
    // owns the reader (XmlParser).
    std::unique_ptr<DescriptionLoader> m_pLoader;
    std::unique_ptr<EditController> m_pController;
    BitmapTable m_bitmaps;
    VSTGUI::CView* m_pAboutBox = nullptr;
    std::int32_t m_nVstParameters = 0;
    std::int32_t m_nControls = 0;
    std::int32_t m_nRecords = 0;
    std::int32_t m_nTrackOffset = 0;
    bool m_bBuilt = false;
    std::unique_ptr<ControlRecord[]> m_pRecords;
    std::unique_ptr<VSTGUI::CView*[]>
        m_ppControls; // one per record, null where none was made (borrowed: the frame owns the views)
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
    double m_fScale = 1.0;
    // The background's size at the last load (editor coordinates).
    VSTGUI::CCoord m_nBaseWidth = 0;
    VSTGUI::CCoord m_nBaseHeight = 0;
    // Open gestures per host parameter (begins not yet ended).
    std::vector<int> m_editDepth;
};
