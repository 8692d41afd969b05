// The built module with or without its editor (TRISECT_EDITOR): the editor
// calls answer as the build has it, and the parameters, programs and chunks
// are the same in both builds, since the description defines the table
// whether or not an editor is built.
#include "host/Plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr bool kHasEditor = TRISECT_MODULE_HAS_EDITOR != 0;

TEST(ModuleEditor, EditorCallsAnswerAsTheBuildHasIt)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    EXPECT_EQ(p.hasEditor(), kHasEditor);

    vst::ERect* rect = nullptr;
    const vst::VstIntPtr gotRect = p.dispatch(vst::effEditGetRect, 0, 0, &rect);
    if (kHasEditor) {
        EXPECT_EQ(gotRect, 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_GT(rect->right - rect->left, 0);
        EXPECT_GT(rect->bottom - rect->top, 0);
        return;
    }
    EXPECT_EQ(gotRect, 0);
    EXPECT_EQ(rect, nullptr) << "a rectangle from a module without editor";
    // A window id the module must not use: without an editor nothing opens.
    EXPECT_EQ(p.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);
    EXPECT_EQ(p.dispatch(vst::effEditIdle), 0);
    EXPECT_EQ(p.dispatch(vst::effEditClose), 0);
    EXPECT_EQ(p.dispatch(vst::effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
    EXPECT_EQ(p.dispatch(vst::effVendorSpecific, vst::fourCC('s', 't', 'C', 'A'),
                         vst::fourCC('W', 'h', 'e', 'e'), nullptr, 1.0f),
              0);
}

TEST(ModuleEditor, ParametersProgramsAndChunksAreTheSameWithoutEditor)
{
    host::Plugin p(TRISECT_MODULE_PATH);
    struct Parameter {
        const char* name;
        const char* shown;   // fresh instance
        float value;         // normalized, fresh instance
        const char* lowest;  // at normalized 0 ("" not checked)
        const char* highest; // at normalized 1
    };
    // The crossovers' ends depend on the sample rate and the spacing rule:
    // their ranges are checked by the parameter set's own tests.
    const Parameter parameters[20] = {
        {"Solo", "Off", 0.0f, "Off", "On"},
        {"MakeUp", "0.00", 0.3333f, "-12.00", "24.00"},
        {"BandSelect", "High", 1.0f, "Low", "High"},
        {"CrossoverFreq1", "270", 0.3333f, "", ""},
        {"CrossoverFreq2", "1247", 0.5833f, "", ""},
        {"LowThreshold", "-20.00", 0.6667f, "-60.00", "0.00"},
        {"LowRatio", "1.00", 0.0f, "1.00", "8.00"},
        {"LowAttack", "10.00", 0.0909f, "1.00", "100.00"},
        {"LowRelease", "100.00", 0.1837f, "10.00", "500.00"},
        {"LowMakeUp", "0.00", 0.3333f, "-12.00", "24.00"},
        {"MidThreshold", "-20.00", 0.6667f, "-60.00", "0.00"},
        {"MidRatio", "1.00", 0.0f, "1.00", "8.00"},
        {"MidAttack", "10.00", 0.0909f, "1.00", "100.00"},
        {"MidRelease", "100.00", 0.1837f, "10.00", "500.00"},
        {"MidMakeUp", "0.00", 0.3333f, "-12.00", "24.00"},
        {"HighThreshold", "-20.00", 0.6667f, "-60.00", "0.00"},
        {"HighRatio", "1.00", 0.0f, "1.00", "8.00"},
        {"HighAttack", "10.00", 0.0909f, "1.00", "100.00"},
        {"HighRelease", "100.00", 0.1837f, "10.00", "500.00"},
        {"HighMakeUp", "0.00", 0.3333f, "-12.00", "24.00"},
    };
    ASSERT_EQ(p.numParams(), 20);
    for (int i = 0; i < 20; ++i) {
        const Parameter& e = parameters[i];
        EXPECT_EQ(p.parameterName(i), e.name) << "parameter " << i;
        EXPECT_EQ(p.parameterDisplay(i), e.shown) << e.name;
        EXPECT_NEAR(p.getParameter(i), e.value, 1e-4f) << e.name;
    }
    for (int i = 0; i < 20; ++i) {
        const Parameter& e = parameters[i];
        if (e.lowest[0] == '\0')
            continue;
        const float fresh = p.getParameter(i);
        p.setParameter(i, 0.0f);
        EXPECT_EQ(p.parameterDisplay(i), e.lowest) << e.name << " at 0";
        p.setParameter(i, 1.0f);
        EXPECT_EQ(p.parameterDisplay(i), e.highest) << e.name << " at 1";
        p.setParameter(i, fresh);
    }

    const char* programs[10] = {"Default",   "Presence",       "Film mastering",  "Music mastering", "Vocal",
                                "Telephone", "Upward comp +6", "Upward comp + 8", "Bass comp",       "Basic"};
    ASSERT_EQ(p.numPrograms(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p.programNameIndexed(i), programs[i]) << "program " << i;

    // Twenty big-endian floats and the name (64 bytes) per program.
    p.setProgram(3);
    const std::vector<std::uint8_t> program = p.getChunk(true);
    ASSERT_EQ(program.size(), 144u);
    EXPECT_STREQ(reinterpret_cast<const char*>(program.data() + 80), "Music mastering");
    const std::vector<std::uint8_t> bank = p.getChunk(false);
    ASSERT_EQ(bank.size(), 1440u);
    EXPECT_EQ(std::memcmp(bank.data() + 3 * 144, program.data(), 144), 0)
        << "the bank's program 3 differs from program 3's own chunk";
}

} // namespace
