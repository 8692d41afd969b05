// The UI description's loader without editor or kit: the creation-time read
// defines the table once, and failures are reported and define nothing.
#include "description/DescriptionLoader.h"
#include "description/XmlParser.h"
#include "platform/MessageBox.h"
#include "plugin/APTrisectOpcodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Resource ids embedded into this test (see CMakeLists.txt).
constexpr int kModuleDescription = 2001; // resources/ui.xml with the build's key
constexpr int kNotEnciphered = 2004;     // resources/ui.xml as it is
constexpr int kMissing = 2999;

class MessageCapture {
public:
    MessageCapture() { previous = platform::setMessageBoxHook(&MessageCapture::hook, this); }
    ~MessageCapture() { platform::setMessageBoxHook(previous); }
    std::vector<std::string> messages; // "caption: text"

private:
    static void hook(const char* caption, const char* text, void* user)
    {
        static_cast<MessageCapture*>(user)->messages.push_back(std::string(caption) + ": " + text);
    }
    platform::MessageBoxHook previous;
};

UIDescriptionInfo infoFor(int id)
{
    UIDescriptionInfo info;
    info.firstId = info.currentId = info.lastId = id;
    return info;
}

TEST(DescriptionLoader, DefinesTheTableOnceAtCreation)
{
    MessageCapture capture;
    APTrisectOpcodes table;
    const UIDescriptionInfo info = infoFor(kModuleDescription);
    DescriptionLoader loader(&table, &info);
    ASSERT_TRUE(loader.initFromDescription());
    EXPECT_TRUE(capture.messages.empty()) << capture.messages.front();

    for (int i = 0; i < kNumTableEntries; ++i)
        EXPECT_EQ(table.getRecord(i)->index, i) << "entry " << i << " not defined by the description";
    EXPECT_STREQ(table.getRecord(kCrossoverFreq1)->name, "CrossoverFreq1");
    EXPECT_FLOAT_EQ(table.getRecord(kHighRatio)->max, 8.0f);
    EXPECT_FLOAT_EQ(table.getPhysical(kLowThreshold), -20.0f);
    EXPECT_EQ(table.getStyle(kGainReductionMid), 2);
    ASSERT_NE(loader.getParser(), nullptr);
    EXPECT_EQ(loader.getParser()->getBackgroundId(), 1001);

    // Once: an editor handed this loader calls it again, and the values the
    // instance has by then stay.
    table.setPhysical(kLowRatio, 4.0f);
    EXPECT_TRUE(loader.initFromDescription());
    EXPECT_FLOAT_EQ(table.getPhysical(kLowRatio), 4.0f) << "the second call read the description again";
}

TEST(DescriptionLoader, FailuresAreReportedAndDefineNothing)
{
    struct Case {
        const char* what;
        bool described;
        int id;
        const char* message; // how each message starts; "" none
    };
    const Case cases[] = {
        {"no description", false, -1, ""},
        {"missing resource", true, kMissing, "Trisect: Resource Not Found"},
        {"text that is not enciphered", true, kNotEnciphered, "Trisect: Error 21: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        APTrisectOpcodes table;
        const UIDescriptionInfo info = infoFor(c.id);
        DescriptionLoader loader(&table, c.described ? &info : nullptr);
        EXPECT_FALSE(loader.initFromDescription());
        EXPECT_FALSE(loader.initFromDescription()) << "the second call answers as the first";
        // First to last, then the current one: two reads of the one id.
        ASSERT_EQ(capture.messages.size(), c.message[0] ? 2u : 0u);
        for (const std::string& m : capture.messages)
            EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
        EXPECT_EQ(table.getRecord(kSolo)->index, -1) << "the template was replaced";
        EXPECT_FLOAT_EQ(table.getSteps(kSolo), 100.0f);
    }
}

TEST(DescriptionLoader, ReadsAddUpAndParametersAreDefinedOnRequest)
{
    MessageCapture capture;
    APTrisectOpcodes table;
    DescriptionLoader loader(&table, nullptr);
    EXPECT_EQ(loader.getParser(), nullptr);
    EXPECT_FALSE(loader.read(kMissing));
    EXPECT_EQ(loader.getParser(), nullptr) << "a failed fetch made a reader";
    ASSERT_TRUE(loader.read(kModuleDescription));
    EXPECT_EQ(table.getRecord(kSolo)->index, -1) << "reading alone defined the table";
    EXPECT_FALSE(loader.read(kNotEnciphered));
    // The reader keeps what the good read gave it.
    loader.defineParameters(false);
    EXPECT_STREQ(table.getRecord(kSolo)->name, "Solo");
    EXPECT_EQ(capture.messages.size(), 2u);
}

// The reader's own words reach the message hook: a text that is not
// well-formed shows expat's message and its line after the code, and what the
// reader read past shows a warning each.
TEST(DescriptionLoader, ReadersMessagesAndWarningsReachTheMessageBoxes)
{
    struct Case {
        const char* what;
        const char* text;
        bool read;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"not well-formed at line 3",
         "<parameters>\n<p name=\"a\"/>\n<p name=\"b\" <</parameters>",
         false,
         {"Trisect: Error 21: not well-formed (invalid token) at line 3"}},
        {"a control naming no parameter",
         "<parameters><p name=\"a\"/></parameters>\n<template>\n<knob name=\"k\" size=\"0,0,1,1\" "
         "parameter=\"b\"/></template>",
         true,
         {"Warning!: Parameter \"b\" not found! at line 3"}},
        {"both",
         "<template><knob name=\"k\" size=\"0,0,1,1\" parameter=\"b\"/>\n<<",
         false,
         {"Warning!: Parameter \"b\" not found! at line 1",
          "Trisect: Error 21: not well-formed (invalid token) at line 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        testing::internal::CaptureStdout();
        DescriptionLoader loader(nullptr, nullptr);
        std::istringstream text(c.text);
        EXPECT_EQ(loader.parse(text), c.read);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "printed to the host's output";
        EXPECT_EQ(capture.messages, c.messages);
    }
}

} // namespace
