// What the editor asks of the plug-in, and all it asks: the parameters'
// definitions and values, the user's edits inside their gestures, the
// editor's own entries (the meters), program names and the latency. The
// instance in the same process answers through vst2/InstanceController.h;
// a format whose editor talks to its processing through ports or messages
// answers from those, with the instance elsewhere.
//
// Threads: the editor's thread.
#pragma once

#include "description/ParameterRecord.h"
#include "vst/AEffect.h"

class EditController {
public:
    virtual ~EditController() = default;

    // Entries of the parameter table, host parameters first.
    virtual int getCount() const = 0;
    // An entry's definition (range, step, texts, style); null outside the table.
    virtual const ParameterRecord* getRecord(int index) const = 0;
    // An entry's physical value; 0 outside the table.
    virtual float getPhysical(int index) const = 0;

    // A user's edit of a host parameter: the gesture's begin and end, and
    // each change (normalized) in between.
    virtual void beginEdit(int index) = 0;
    virtual void changeParameter(int index, float normalized) = 0;
    virtual void endEdit(int index) = 0;
    // The editor sets an entry past the host parameters; the host hears nothing.
    virtual void setInternal(int index, float value) = 0;
    // Control control of the editor shows entry index (-1: none).
    virtual void bindControl(int index, int control) = 0;

    // The editor's own entries, past the host parameters (the meters): their
    // changed marks are the editor's alone, as the host parameters' are the
    // processing's. True and the physical value when the entry changed since
    // the editor last took it; false for a host parameter.
    virtual bool takeOutput(int index, float& physical) = 0;
    // Sets one of the editor's entries (a meter back to 0 dB).
    virtual void setOutput(int index, float physical) = 0;
    // The editor's idle pass reads the meters between begin and end; the end
    // asks the processing for the next reading.
    virtual void beginMeterRead() = 0;
    virtual void endMeterRead() = 0;

    virtual int getProgramCount() const = 0;
    // The stored name of a program (kHostProgramNameBytes); false outside the programs.
    virtual bool getProgramName(int program, char* text) = 0;
    // Samples of delay the processing adds.
    virtual int getLatency() const = 0;
    // A key no view took; true when the plug-in took it.
    virtual bool keyDown(vst::VstKeyCode& keyCode) = 0;

    // The entry's value and range in the host's normalized units, as the
    // table maps them (description/ParameterRecord.h); 0 outside the table.
    float getNormalized(int index) const;
    float normalize(int index, float physical) const;
    float denormalize(int index, float normalized) const;
    float getNormalizedDefault(int index) const;
    // The record's fields; -1 (steps 0) outside the table.
    int getTracks(int index) const;
    int getStyle(int index) const;
    float getSteps(int index) const;
};
