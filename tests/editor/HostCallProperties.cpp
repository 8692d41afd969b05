/*
 * Records what a plug-in tells its host and judges it afterwards. The static callback is handed no
 * recorder, so it reaches one through a file-wide pointer that the constructor sets and the
 * destructor clears, and it appends gesture and automation calls in order of arrival.
 * honestHostCalls replays that list once, keeping for each parameter whether its gesture is open
 * and the last value the host has, and stops at the first broken rule. Its failure text comes from
 * describe, which prints the calls around the culprit.
 */
#include "HostCallProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace hostcalls {

namespace {

HostCallRecorder* activeRecorder = nullptr;

std::string callText(const HostCall& c)
{
    char text[64];
    switch (c.opcode) {
    case vst::audioMasterAutomate:
        std::snprintf(text, sizeof text, "automate %d %.6f", c.index, static_cast<double>(c.value));
        break;
    case vst::audioMasterBeginEdit:
        std::snprintf(text, sizeof text, "begin %d", c.index);
        break;
    // The recorder stores three opcodes, so an end is what remains here.
    default:
        std::snprintf(text, sizeof text, "end %d", c.index);
        break;
    }
    return text;
}

} // namespace

HostCallRecorder::HostCallRecorder() { activeRecorder = this; }

HostCallRecorder::~HostCallRecorder()
{
    // An older recorder destroyed after a newer one was made must not detach the newer one.
    if (activeRecorder == this)
        activeRecorder = nullptr;
}

vst::VstIntPtr HostCallRecorder::callback(vst::AEffect*, vst::int32 opcode, vst::int32 index,
                                          vst::VstIntPtr value, void*, float opt)
{
    if (opcode == vst::audioMasterVersion)
        return vst::kVstVersion;
    if (opcode == vst::audioMasterSizeWindow) {
        if (!activeRecorder)
            return 0;
        // For this request the width arrives in index and the height in value.
        activeRecorder->sizeRequests.emplace_back(index, static_cast<int>(value));
        return activeRecorder->sizeWindowAnswer;
    }
    if (activeRecorder && (opcode == vst::audioMasterAutomate || opcode == vst::audioMasterBeginEdit ||
                           opcode == vst::audioMasterEndEdit))
        activeRecorder->calls.push_back({opcode, index, opcode == vst::audioMasterAutomate ? opt : 0.0f});
    return opcode == vst::audioMasterBeginEdit || opcode == vst::audioMasterEndEdit ? 1 : 0;
}

std::string describe(const std::vector<HostCall>& calls, std::size_t mark, const std::string& why)
{
    constexpr std::size_t kAround = 12;
    const bool marked = mark < calls.size();
    const std::size_t from = marked && mark > kAround ? mark - kAround : 0;
    const std::size_t to = marked ? std::min(calls.size(), mark + kAround + 1) : calls.size();
    std::string s;
    if (from > 0)
        s += "  ... " + std::to_string(from) + " calls before\n";
    for (std::size_t k = from; k < to; ++k) {
        s += (k == mark ? "> " : "  ") + callText(calls[k]);
        if (k == mark && !why.empty())
            s += "    <- " + why;
        s += "\n";
    }
    if (to < calls.size())
        s += "  ... " + std::to_string(calls.size() - to) + " calls after\n";
    return calls.empty() ? "  (no calls)\n" : s;
}

::testing::AssertionResult honestHostCalls(const std::vector<HostCall>& calls, const HostRules& rules)
{
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const auto count = static_cast<std::size_t>(std::max(rules.parameterCount, 0));
    std::vector<bool> open(count, false);
    std::vector<std::size_t> openedAt(count, 0);
    std::vector<std::optional<float>> known(count);
    for (std::size_t p = 0; p < count && p < rules.initialValues.size(); ++p)
        known[p] = rules.initialValues[p];
    auto stepped = [&rules](int p) {
        return std::find(rules.steppedParameters.begin(), rules.steppedParameters.end(), p) !=
               rules.steppedParameters.end();
    };
    auto fail = [&calls](std::size_t k, const std::string& why) {
        return ::testing::AssertionFailure() << why << " at call " << k << " of " << calls.size() << ":\n"
                                             << describe(calls, k, why);
    };

    for (std::size_t k = 0; k < calls.size(); ++k) {
        const HostCall& c = calls[k];
        // Has to come first: the index is used below to address the per-parameter vectors.
        if (c.index < 0 || static_cast<std::size_t>(c.index) >= count)
            return fail(k, "index " + std::to_string(c.index) + " is not a host parameter");
        const auto p = static_cast<std::size_t>(c.index);
        if (c.opcode == vst::audioMasterBeginEdit) {
            if (open[p])
                return fail(k, "a second begin while the gesture is open");
            open[p] = true;
            openedAt[p] = k;
        } else if (c.opcode == vst::audioMasterEndEdit) {
            if (!open[p])
                return fail(k, "an end without a begin");
            open[p] = false;
        } else {
            if (!open[p])
                return fail(k, "automation outside its parameter's gesture");
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // is rejected too.
            if (!(c.value >= 0.0f && c.value <= 1.0f))
                return fail(k, "a value outside [0, 1]");
            // With 0.5 known, automating 0.5 then 1.0 passes: the repeat is followed at once by a
            // change. 0.5 followed by an end, or by another 0.5, fails. While no value is known,
            // the first one passes.
            if (stepped(c.index) && known[p] && *known[p] == c.value) {
                // Allowed as the old half of a pair: the next call automates a change.
                const bool pairStart = k + 1 < calls.size() &&
                                       calls[k + 1].opcode == vst::audioMasterAutomate &&
                                       calls[k + 1].index == c.index && calls[k + 1].value != c.value;
                if (!pairStart)
                    return fail(k, "automation that leaves a stepped entry as it was");
            }
            known[p] = c.value;
        }
    }
    // Reports the lowest open parameter and marks its begin, since there is no later call to
    // blame.
    for (std::size_t p = 0; p < count; ++p)
        if (open[p])
            return fail(openedAt[p], "a gesture that is never ended");
    return ::testing::AssertionSuccess();
}

void expectHonestHostCalls(const std::vector<HostCall>& calls, const HostRules& rules)
{
    EXPECT_TRUE(honestHostCalls(calls, rules));
}

} // namespace hostcalls
