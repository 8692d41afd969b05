/*
 * Drives a plug-in instance and its open editor from test code and keeps a record of what the host
 * hears. Construction opens the editor, lets it idle once and only then starts the recording.
 * Pointer positions begin as frame coordinates, looked up from control records or shifted from the
 * crossover display, and pass through throughWindow before the frame gets them. Host-side changes
 * bypass the frame and go straight to the instance.
 */
#include "EditorSession.h"

#include "plugin/APTrisectOpcodes.h"
#include "views/CFrequencyPlot.h"
#include "vst/AEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using VSTGUI::CPoint;
using VSTGUI::CRect;

namespace editorsession {

EditorSession::EditorSession(int scalePercent) : instance(std::make_unique<Instance>())
{
    editorPointer = dynamic_cast<APTrisectEditor*>(instance->getEditor());
    // The failure doesn't end the test. The pointer stays null, which the destructor allows for,
    // but the other editor calls need it set.
    if (!editorPointer) {
        ADD_FAILURE() << "the instance has no Trisect editor";
        return;
    }
    if (scalePercent > 0)
        editorPointer->setHostScale(scalePercent / 100.0);
    EXPECT_TRUE(editorPointer->open(nullptr));
    EXPECT_NE(editorPointer->getCrossoverDisplay(), nullptr);
    // Idling before startRecording keeps calls made while opening out of the recorded list.
    idle();
    startRecording();
}

EditorSession::~EditorSession()
{
    if (editorPointer && editorPointer->isOpen())
        editorPointer->close();
}

CFrequencyPlot2& EditorSession::display() const { return *editorPointer->getCrossoverDisplay(); }

void EditorSession::startRecording()
{
    recorder.calls.clear();
    // Values are pushed in parameter order, so the position in the list is the parameter index.
    // Clearing first keeps that true on repeated calls.
    hostRules.initialValues.clear();
    for (int i = 0; i < hostRules.parameterCount; ++i)
        hostRules.initialValues.push_back(instance->getParameter(i));
}

CPoint EditorSession::centreOf(const char* name) const
{
    for (int i = 0; i < editorPointer->getRecordCount(); ++i) {
        const ControlRecord& r = editorPointer->getRecords()[i];
        if (std::strcmp(r.name, name) == 0)
            return CPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    // A missing name yields the frame's origin, so a gesture using the result still runs, at (0,
    // 0).
    ADD_FAILURE() << "no record " << name;
    return CPoint(0, 0);
}

CPoint EditorSession::onDisplay(const CPoint& local) const
{
    const CRect& r = display().getViewSize();
    return CPoint(r.left + local.x, r.top + local.y);
}

CPoint EditorSession::gainHandle(int band) const { return onDisplay(display().getGainPoint(band)); }

CPoint EditorSession::crossoverHandle(int index) const
{
    return onDisplay(display().getFrequencyPoint(index));
}

CPoint EditorSession::throughWindow(const CPoint& where) const
{
    // The window pixel whose centre lies in the editor pixel, as the backend
    // maps it back.
    const double scale = frame()->getScale();
    // Picks the first window pixel whose centre is at or past the point. At scale 1.5, x = 3 gives
    // ceil(4.5 - 0.5) = 4, whose centre 4.5 maps back to 3. At scales of 1 or more, that centre
    // stays short of the next editor pixel.
    const CPoint pixel(static_cast<VSTGUI::CCoord>(std::ceil(where.x * scale - 0.5)),
                       static_cast<VSTGUI::CCoord>(std::ceil(where.y * scale - 0.5)));
    return frame()->toFramePoint(pixel);
}

void EditorSession::press(CPoint where, long buttons)
{
    CPoint p = throughWindow(where);
    frame()->onMouseDown(p, buttons);
}

void EditorSession::move(CPoint where, long buttons)
{
    CPoint p = throughWindow(where);
    frame()->onMouseMoved(p, buttons);
}

void EditorSession::release(CPoint where)
{
    CPoint p = throughWindow(where);
    frame()->onMouseUp(p, 0);
}

void EditorSession::drag(CPoint from, CPoint to, long buttons)
{
    press(from, buttons);
    CPoint at = from;
    // Each axis is clamped separately, so the path lands exactly on the target: (0, 0) to (5, 1)
    // visits (2, 1), (4, 1) and (5, 1). Equal endpoints give no moves.
    while (at != to) {
        at.x += std::clamp(to.x - at.x, -2, 2);
        at.y += std::clamp(to.y - at.y, -2, 2);
        // The left button is added here even if the caller passed only other flags; the press gets
        // them unchanged.
        move(at, buttons | VSTGUI::kLButton);
    }
    release(to);
}

void EditorSession::click(CPoint where, long buttons)
{
    press(where, buttons);
    release(where);
}

void EditorSession::type(const char* text)
{
    for (const char* p = text; *p; ++p) {
        vst::VstKeyCode code{*p, 0, 0};
        frame()->onKeyDown(code);
    }
}

void EditorSession::key(unsigned char virtualKey, unsigned char modifiers)
{
    vst::VstKeyCode code{0, virtualKey, modifiers};
    frame()->onKeyDown(code);
}

void EditorSession::wheel(CPoint where, float distance, long buttons)
{
    frame()->onWheel(throughWindow(where), distance, buttons);
}

void EditorSession::hostSets(int index, float normalized) { instance->setParameter(index, normalized); }

void EditorSession::hostSetsProgram(int program)
{
    instance->dispatcher(vst::effSetProgram, 0, program, nullptr, 0);
}

void EditorSession::idle() { editorPointer->idle(); }

} // namespace editorsession
