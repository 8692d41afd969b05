// The rules a host holds a plug-in to, checked over the callbacks it
// received: every automation of a parameter lies inside that parameter's
// gesture (audioMasterBeginEdit ... audioMasterEndEdit), gestures open and
// close in turn per parameter and none is left open, no index outside the
// host parameters, automated values within [0, 1], and a stepped entry
// (switch, selector) is automated only when it changes: a repeat of the value
// the host already has is allowed only as the first half of an old-then-new
// pair.
//
// Record with a HostCallRecorder (its callback is the instance's host), run a
// session of user actions, then expectHonestHostCalls(recorder.calls, rules).
#pragma once

#include "vst/AEffect.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace hostcalls {

struct HostCall {
    vst::int32 opcode; // audioMasterAutomate, audioMasterBeginEdit or audioMasterEndEdit
    int index;
    float value; // normalized; automation only
};

// The host of the instances made with callback(): while the recorder lives,
// their automation and gesture callbacks land in calls (one recorder at a
// time), their window size requests (audioMasterSizeWindow) in sizeRequests,
// answered with sizeWindowAnswer (0: refused). Every other request is
// answered as a plain host does (the VST version, else 0).
class HostCallRecorder {
public:
    HostCallRecorder();
    ~HostCallRecorder();
    HostCallRecorder(const HostCallRecorder&) = delete;
    HostCallRecorder& operator=(const HostCallRecorder&) = delete;

    static vst::VstIntPtr callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                                   vst::VstIntPtr value, void* ptr, float opt);

    std::vector<HostCall> calls;
    std::vector<std::pair<int, int>> sizeRequests; // width, height in pixels
    vst::VstIntPtr sizeWindowAnswer = 0;
};

struct HostRules {
    int parameterCount = 20;
    // Entries whose automation must change them (Solo and BandSelect).
    std::vector<int> steppedParameters = {0, 2};
    // The normalized values the host knew before the session, by index
    // (empty: unknown; then a stepped entry's first value counts as a change).
    std::vector<float> initialValues;
};

// One line per call ("begin 5", "automate 5 0.681667", "end 5"); with mark,
// the calls around that one, marked.
std::string describe(const std::vector<HostCall>& calls, std::size_t mark = static_cast<std::size_t>(-1),
                     const std::string& why = {});
// Success, or the first broken rule with the calls around it.
::testing::AssertionResult honestHostCalls(const std::vector<HostCall>& calls, const HostRules& rules = {});
// EXPECT_TRUE of honestHostCalls.
void expectHonestHostCalls(const std::vector<HostCall>& calls, const HostRules& rules = {});

} // namespace hostcalls
