/*
 * Passes the host's editor calls to the frame and brings changes reported on other threads over to
 * the editor's thread. open() takes the window, notes the calling thread and leaves the frame to
 * the derived editor; close(), another open() or the destructor releases it. On the noted thread a
 * change is handled at once; from another, the rate and parameters 0 to 255 leave marks in
 * atomics, which idle() collects before it runs the frame.
 */
#include "gui/AEffGUIEditor.h"

#include "vst/AudioEffect.h"
#include "vst/AudioEffectX.h"

namespace VSTGUI {

AEffGUIEditor::AEffGUIEditor(vst::AudioEffect* effect) : vst::AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor()
{
    // The member is cleared before the reference is given up, so code reached during the release
    // finds no frame.
    if (frame) {
        CFrame* f = frame;
        frame = nullptr;
        f->forget();
    }
}

bool AEffGUIEditor::getRect(vst::ERect** ppRect)
{
    if (!ppRect)
        return false;
    *ppRect = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr)
{
    // Some hosts open again without closing: the old window goes first, or
    // the new frame would leave it behind.
    if (frame) {
        CFrame* old = frame;
        frame = nullptr;
        old->forget();
    }
    vst::AEffEditor::open(ptr);
    editorThread.store(std::this_thread::get_id());
    // The new window's controls are built from the current values.
    for (auto& word : deferredParameters)
        word.store(0);
    return true;
}

void AEffGUIEditor::close()
{
    if (frame) {
        CFrame* f = frame;
        frame = nullptr;
        f->forget();
    }
    vst::AEffEditor::close();
}

void AEffGUIEditor::idle()
{
    deliverDeferredChanges();
    if (frame)
        frame->idle();
}

void AEffGUIEditor::notifyParameter(vst::int32 index, float value)
{
    if (onEditorThread() || index < 0 || index >= kDeferredParameters) {
        setParameter(index, value);
        return;
    }
    // Just the index is marked, so repeated changes before an idle call merge into one; index 70
    // sets bit 6 of word 1.
    deferredParameters[index / 64].fetch_or(std::uint64_t{1} << (index % 64));
}

void AEffGUIEditor::notifySampleRate(float rate)
{
    if (onEditorThread()) {
        sampleRateChanged(rate);
        return;
    }
    // The value goes in before the flag, so whoever sees the flag raised reads this rate or a
    // newer one.
    deferredRateValue.store(rate);
    deferredRate.store(true);
}

void AEffGUIEditor::deliverDeferredChanges()
{
    // The flag is lowered before the value is read: a rate stored meanwhile raises it again and is
    // not lost.
    if (deferredRate.exchange(false))
        sampleRateChanged(deferredRateValue.load());
    for (int word = 0; word < kDeferredParameters / 64; ++word) {
        std::uint64_t bits = deferredParameters[word].exchange(0);
        while (bits) {
            const int bit = __builtin_ctzll(bits);
            // Clears the lowest set bit: binary 1010 yields bit 1, then bit 3.
            bits &= bits - 1;
            const int index = word * 64 + bit;
            if (effect)
                setParameter(index, effect->getParameter(index));
        }
    }
}

void AEffGUIEditor::draw(vst::ERect* pRect)
{
    if (!frame)
        return;
    if (pRect)
        frame->invalidRect(frame->toFrameRect(CRect(pRect->left, pRect->top, pRect->right, pRect->bottom)));
    else
        frame->invalid();
    frame->updateNow();
}

bool AEffGUIEditor::onKeyDown(vst::VstKeyCode& keyCode) { return frame && frame->onKeyDown(keyCode) == 1; }

bool AEffGUIEditor::onKeyUp(vst::VstKeyCode& keyCode) { return frame && frame->onKeyUp(keyCode) == 1; }

bool AEffGUIEditor::onWheel(float distance)
{
    if (!frame)
        return false;
    CPoint where;
    frame->getCurrentMouseLocation(where);
    return frame->onWheel(where, distance, frame->getCurrentMouseButtons());
}

bool AEffGUIEditor::setKnobMode(vst::int32 val)
{
    knobMode = val;
    return true;
}

bool AEffGUIEditor::getStoredRect(vst::ERect* outRect) const
{
    if (!effect)
        return false;
    vst::int16 stored[4] = {0, 0, 0, 0};
    // The four values are ordered top, left, bottom, right; outRect may be null to ask just
    // whether a rectangle is stored.
    const bool any = effect->getStoredEditorRect(stored);
    if (outRect) {
        outRect->top = stored[0];
        outRect->left = stored[1];
        outRect->bottom = stored[2];
        outRect->right = stored[3];
    }
    return any;
}

void AEffGUIEditor::beginEdit(long index)
{
    // The cast gives null for a null effect or one that is no AudioEffectX, and the gesture is
    // then dropped.
    if (auto* effectX = dynamic_cast<vst::AudioEffectX*>(effect))
        effectX->beginEdit(static_cast<vst::int32>(index));
}

void AEffGUIEditor::endEdit(long index)
{
    if (auto* effectX = dynamic_cast<vst::AudioEffectX*>(effect))
        effectX->endEdit(static_cast<vst::int32>(index));
}

bool AEffGUIEditor::sizeWindow(long width, long height)
{
    // The rectangle changes before the host is asked, so a getRect() during that call already
    // reports the new size.
    rect.right = static_cast<vst::int16>(rect.left + width);
    rect.bottom = static_cast<vst::int16>(rect.top + height);
    auto* effectX = dynamic_cast<vst::AudioEffectX*>(effect);
    return effectX && effectX->sizeWindow(static_cast<vst::int32>(width), static_cast<vst::int32>(height));
}

void AEffGUIEditor::doIdleStuff()
{
    if (effect)
        effect->masterIdle();
}

long AEffGUIEditor::getTicks() { return CFrame::getTicks(); }

} // namespace VSTGUI
