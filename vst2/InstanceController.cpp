/*
 * Forwards the editor's reads to the parameter table and its edits to the effect instance, with a
 * neutral result when the one needed is null. The host's parameter count divides the table:
 * entries below it are automated through the effect, those from it upward are exchanged directly
 * as outputs.
 */
#include "vst2/InstanceController.h"

#include "plugin/COpcodesBasis.h"
#include "vst/AudioEffectX.h"
#include "vst2/VstPlugIn.h"

InstanceController::InstanceController(vst::AudioEffectX* effect, COpcodesBasis* table)
    : effect(effect), table(table)
{}

// Without an effect this is 0, so every table index then counts as the editor's own.
int InstanceController::hostParameters() const { return effect ? effect->getAeffect()->numParams : 0; }

int InstanceController::getCount() const { return table ? table->getCount() : 0; }

const ParameterRecord* InstanceController::getRecord(int index) const
{
    return table ? table->getRecord(index) : nullptr;
}

float InstanceController::getPhysical(int index) const { return table ? table->getPhysical(index) : 0.0f; }

void InstanceController::beginEdit(int index)
{
    if (effect)
        effect->beginEdit(index);
}

void InstanceController::changeParameter(int index, float normalized)
{
    if (effect)
        effect->setParameterAutomated(index, normalized);
}

void InstanceController::endEdit(int index)
{
    if (effect)
        effect->endEdit(index);
}

void InstanceController::setInternal(int index, float value)
{
    // Unlike changeParameter, this sends no automation to the host.
    if (effect)
        effect->setParameter(index, value);
}

void InstanceController::bindControl(int index, int control)
{
    if (table)
        table->setControlIndex(index, control);
}

bool InstanceController::takeOutput(int index, float& physical)
{
    // The host parameters' marks belong to the processing, which hands them
    // to the algorithm.
    if (!table || index < hostParameters() || !table->isChanged(index))
        return false;
    // Reached only for a changed entry past the host's: with 10 host parameters, index 9 is
    // refused and 10 may pass. On false, physical keeps its old value.
    physical = table->takePhysical(index);
    return true;
}

void InstanceController::setOutput(int index, float physical)
{
    if (table && index >= hostParameters())
        table->setPhysical(index, physical);
}

void InstanceController::beginMeterRead()
{
    if (table)
        table->beginEditorRead();
}

void InstanceController::endMeterRead()
{
    if (!table)
        return;
    // The read is closed before new meter values are requested.
    table->endEditorRead();
    table->setMeterRequest(true);
}

int InstanceController::getProgramCount() const { return effect ? effect->getAeffect()->numPrograms : 0; }

bool InstanceController::getProgramName(int program, char* text)
{
    // The text virtual expects a buffer of kTextBufferBytes, so text must be that large.
    return effect && effect->getProgramNameIndexed(0, program, text);
}

int InstanceController::getLatency() const { return effect ? effect->getAeffect()->initialDelay : 0; }

bool InstanceController::keyDown(vst::VstKeyCode& keyCode)
{
    // The cast gives null for a null effect or another plug-in class, and the key then counts as
    // unused.
    auto* plugin = dynamic_cast<VstPlugIn*>(effect);
    return plugin && plugin->keyDown(keyCode) != 0;
}
