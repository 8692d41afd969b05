// What the instance asks of the format layer that wraps it (vst2/ for VST
// 2.4): the host's side of the instance. Each format answers in its own
// terms: automation and gestures, its editor, its latency report.
#pragma once

#include <memory>

class DescriptionLoader;

class PluginHost {
public:
    virtual ~PluginHost() = default;

    // The instance's own edit of host parameter index as the user's (the
    // band select following the band the user edits): one gesture around
    // one change, normalized. Only inside a user's change.
    virtual void editParameter(int index, float normalized) = 0;
    // An entry's new value (normalized for a host parameter, physical past
    // them), for the editor. Any thread.
    virtual void parameterChanged(int index, float value) = 0;
    // The sample rate (Hz) the instance now runs at, for the editor.
    virtual void sampleRateChanged(float rate) = 0;
    // Samples the processing now delays its output by.
    virtual void latencyChanged(int samples) = 0;

    // The editor factory: the format's editor for the instance, given the
    // loader that read the UI description and defined the table; a format
    // or module without editor lets the loader go. Once, while the instance
    // is created.
    virtual void createEditor(std::unique_ptr<DescriptionLoader> loader) = 0;
    // Whether an editor exists / has its window open.
    virtual bool hasEditor() = 0;
    virtual bool isEditorOpen() = 0;
};
