// The editor's controller for a VST 2.4 instance in the same process: values
// and definitions from the instance's parameter table, the user's edits to
// the instance as the host's gestures and automation.
#pragma once

#include "description/EditController.h"

namespace vst {
class AudioEffectX;
}
class COpcodesBasis;

class InstanceController : public EditController {
public:
    // Neither is owned; either may be null (then nothing is read or sent).
    // The instance's parameter count tells the host parameters from the
    // editor's own entries.
    InstanceController(vst::AudioEffectX* effect, COpcodesBasis* table);

    int getCount() const override;
    const ParameterRecord* getRecord(int index) const override;
    float getPhysical(int index) const override;
    void beginEdit(int index) override;
    void changeParameter(int index, float normalized) override;
    void endEdit(int index) override;
    void setInternal(int index, float value) override;
    void bindControl(int index, int control) override;
    bool takeOutput(int index, float& physical) override;
    void setOutput(int index, float physical) override;
    void beginMeterRead() override;
    void endMeterRead() override;
    int getProgramCount() const override;
    bool getProgramName(int program, char* text) override;
    int getLatency() const override;
    bool keyDown(vst::VstKeyCode& keyCode) override;

    COpcodesBasis* getTable() const { return table; }

private:
    int hostParameters() const;

    vst::AudioEffectX* effect;
    COpcodesBasis* table;
};
