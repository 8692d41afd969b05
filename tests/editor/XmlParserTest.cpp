/*
 * Checks how XmlParser turns the text of a description into tables of parameters, resources,
 * templates and controls. Each test parses a short text and compares the records, and several
 * share kSmall. The tests that feed one reader several texts fix what lasts between them:
 * parameters, resources and templates are merged by name, while control records, container numbers
 * and warnings start afresh. The failure tests add that a parse that throws leaves the earlier
 * parameters and controls in place and the reader usable.
 */
#include "description/XmlParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The names come in table order, so one comparison covers the order, the track copies and the
// absence of duplicates.
std::vector<std::string> parameterNames(const XmlParser& p)
{
    std::vector<std::string> names;
    for (const ParameterRecord& r : p.getParameters())
        names.emplace_back(r.name);
    return names;
}

// The pointer leads into the reader's own table and must not be kept across a parse, which builds
// the control records anew. Null means that there is no record of that name, which the container
// test expects for a nested knob.
const ControlRecord* control(const XmlParser& p, const char* name)
{
    for (const ControlRecord& c : p.getControls())
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

// Several elements stand side by side without a common root, and the reader has to accept that.
// Gaps are deliberate inputs here: Mode has no min, the bitmap has no id and the knob has no
// group, so the defaults can be checked.
const char* const kSmall = R"(
<encoding format="UTF8" locale="de_DE"/>
<parameters>
  <p name="Gain" min="-12" max="24" step="0.5" default="3" label="dB" style="automatable" nTracks="3"/>
  <p name="Mode" friendlyName="Operating mode" max="2" step="1" style="automatable"/>
  <p name="Meter" min="-60" max="0" step="0" style="external"/>
</parameters>
<resources>
  <png name="back" path="back.png" id="1001"/>
  <bitmap name="knob"/>
  <cursor name="hand" id="1010"/>
</resources>
<template name="Main" background="back">
  <knob name="GainKnob" size="10,20,30,40" parameter="Gain1" background="knob" ToolTip="Gain"/>
  <radio name="ModeA" size="0,0,-1,-1" parameter="Mode" group="modes"/>
  <radio name="ModeB" size="0,20,-1,-1" parameter="Mode" group="modes"/>
  <User name="Meter" size="5,5,100,10" parameter="Meter"/>
</template>
)";

TEST(XmlParser, ReadsParametersResourcesAndControls)
{
    XmlParser p;
    p.parse(kSmall);

    // The three tracks of Gain become three records; the first keeps the bare name and the copies
    // count from 1. The positions used below depend on this order.
    ASSERT_EQ(parameterNames(p), (std::vector<std::string>{"Gain", "Gain1", "Gain2", "Mode", "Meter"}));
    const ParameterRecord& gain = p.getParameters()[0];
    EXPECT_FLOAT_EQ(gain.min, -12);
    EXPECT_FLOAT_EQ(gain.max, 24);
    EXPECT_FLOAT_EQ(gain.step, 0.5f);
    // No value is given in the text; the current value starts out as the default.
    EXPECT_FLOAT_EQ(gain.value, 3);
    EXPECT_FLOAT_EQ(gain.defaultValue, 3);
    EXPECT_STREQ(gain.label, "dB");
    EXPECT_STREQ(gain.friendlyName, "Gain");
    EXPECT_STREQ(gain.locale, "de_DE");
    EXPECT_EQ(gain.utf8, 1);
    EXPECT_EQ(gain.style, 0);
    const ParameterRecord& mode = p.getParameters()[3];
    EXPECT_STREQ(mode.friendlyName, "Operating mode");
    EXPECT_FLOAT_EQ(mode.min, 0); // defaults: min 0, step 0.1, size 4
    EXPECT_EQ(mode.size, 4);
    EXPECT_EQ(p.getParameters()[4].style, 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.getParameters()[i].index, i);

    // Ids: given, or 1001 + the number of entries held.
    ASSERT_EQ(p.getResourceCount(), 3);
    // copyResourceIds is not told the size of the array, so the count has to be asserted before
    // the call.
    std::int32_t ids[3];
    p.copyResourceIds(ids);
    EXPECT_EQ(ids[0], 1001);
    // The bitmap has no id and one entry is held before it, so it gets 1001 + 1. The cursor's own
    // 1010 stays, although it leaves a gap.
    EXPECT_EQ(ids[1], 1002);
    EXPECT_EQ(ids[2], 1010);
    // Resource types are stored in capitals, while a control's type, checked further down, stays
    // as written.
    EXPECT_EQ(p.getResources()[1].type, "BITMAP");
    EXPECT_EQ(p.getResources()[2].type, "CURSOR");
    EXPECT_EQ(p.getBackgroundId(), 1001);
    ASSERT_EQ(p.getTemplates().size(), 1u);
    EXPECT_EQ(p.getTemplates()[0].id, 2001);

    ASSERT_EQ(p.getControlCount(), 4);
    const ControlRecord* knob = control(p, "GainKnob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->tag, 0);
    EXPECT_EQ(knob->x, 10);
    EXPECT_EQ(knob->y, 20);
    EXPECT_EQ(knob->width, 30);
    EXPECT_EQ(knob->height, 40);
    // The name Gain1 is resolved to its position in the parameter table, and the background name
    // to the id of the resource. A reference that is not given, like the handle, is -1.
    EXPECT_EQ(knob->parameter, 1);
    EXPECT_EQ(knob->backgroundId, 1002);
    EXPECT_EQ(knob->handleId, -1);
    EXPECT_STREQ(knob->type, "knob");
    EXPECT_TRUE(knob->bHasToolTip);
    // The text gives no base, so this is the reader's default.
    EXPECT_FLOAT_EQ(knob->base, 2.0f);
    EXPECT_EQ(knob->container, -1);

    // Radio group members count up from 0; a size of -1 stays for the factory.
    EXPECT_EQ(control(p, "ModeA")->groupValue, 0);
    EXPECT_EQ(control(p, "ModeB")->groupValue, 1);
    EXPECT_EQ(control(p, "ModeB")->width, -1);
    EXPECT_EQ(control(p, "ModeB")->height, -1);
    EXPECT_EQ(knob->groupValue, -1);
}

TEST(XmlParser, TrackCopiesAreConsecutiveAndBoundToTheirControl)
{
    XmlParser p;
    p.parse(kSmall);
    // Three records share one control here, which ties the order of the table to the binding: the
    // copies have to stand directly after their first record.
    const auto& params = p.getParameters();
    // The copies are copies of the first record but for their names.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(params[i].nTracks, 3) << params[i].name;
        EXPECT_STREQ(params[i].friendlyName, "Gain") << params[i].name;
        EXPECT_STREQ(params[i].label, "dB") << params[i].name;
        EXPECT_FLOAT_EQ(params[i].max, 24) << params[i].name;
    }
    // The knob bound to Gain1 claims Gain1 and the two records after it.
    EXPECT_EQ(params[0].controlIndex, -1);
    // The claim covers as many records as the bound parameter has tracks, counted from that
    // parameter and not from the first copy. Starting at index 1 with three tracks it takes 1, 2
    // and 3, so it reaches past Gain2 to Mode.
    EXPECT_EQ(params[1].controlIndex, 0);
    EXPECT_EQ(params[2].controlIndex, 0);
    // Mode is claimed three times, by the knob (0), ModeA (1) and ModeB (2), and the last claim
    // stands.
    EXPECT_EQ(params[3].controlIndex, 2); // ModeB came last
}

TEST(XmlParser, GroupValuesCountTheMembersBeforeThem)
{
    XmlParser p;
    // The groups are interleaved, so a counter shared by them, or the position in the template,
    // would give other numbers: a1 is the fifth control but has one member of A before it and gets
    // 1.
    p.parse(R"(<template>
        <radio name="a0" size="0,0,1,1" group="A"/>
        <radio name="b0" size="0,0,1,1" group="B"/>
        <knob name="plain" size="0,0,1,1"/>
        <knob name="empty" size="0,0,1,1" group=""/>
        <radio name="a1" size="0,0,1,1" group="A"/>
        <radio name="a2" size="0,0,1,1" group="A"/>
        <radio name="b1" size="0,0,1,1" group="B"/>
      </template>)");
    const struct {
        const char* name;
        int groupValue;
    } cases[] = {
        {"a0", 0}, {"a1", 1},     {"a2", 2},     {"b0", 0},
        {"b1", 1}, {"plain", -1}, {"empty", -1}, // an empty group name makes no group member
    };
    for (const auto& c : cases) {
        ASSERT_NE(control(p, c.name), nullptr) << c.name;
        EXPECT_EQ(control(p, c.name)->groupValue, c.groupValue) << c.name;
    }
}

TEST(XmlParser, TrackCountIsBounded)
{
    XmlParser p;
    // Every track is a record, so an unbounded count from the text would ask for two billion of
    // them.
    p.parse(R"(<parameters><p name="Many" nTracks="2000000000"/></parameters>)");
    ASSERT_EQ(p.getParameterCount(), XmlParser::kMaxTracks);
    // The first record has no number, so a last name of Many127 means 128 records. The stored
    // track count is cut as well and agrees with the records that exist.
    EXPECT_STREQ(p.getParameters().back().name, "Many127");
    EXPECT_EQ(p.getParameters().back().nTracks, XmlParser::kMaxTracks);
}

TEST(XmlParser, SortsByStyleKeepingTextOrderWithinAStyle)
{
    XmlParser p;
    p.parse(R"(<parameters>
        <p name="a" style="external"/>
        <p name="b" style="automatable"/>
        <p name="c"/>
        <p name="d" style="weird"/>
        <p name="e" style="controlable"/>
        <p name="f" style="automatable"/>
        <p name="g"/>
      </parameters>)");
    // No style sorts as -1, then automatable 0, controlable 1, external 2, and an unknown word 3.
    // Equal styles keep their order in the text, so c stays before g and b before f.
    EXPECT_EQ(parameterNames(p), (std::vector<std::string>{"c", "g", "b", "f", "e", "a", "d"}));
    const int styles[] = {-1, -1, 0, 0, 1, 2, 3};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(p.getParameters()[i].style, styles[i]) << p.getParameters()[i].name;
        // Indices are given out after sorting: a comes first in the text and ends at 5.
        EXPECT_EQ(p.getParameters()[i].index, i);
    }
}

TEST(XmlParser, ReadingTwiceKeepsOneRecordPerName)
{
    XmlParser once;
    once.parse(kSmall);
    XmlParser twice;
    twice.parse(kSmall);
    // The second pass has to find the track copies by name as well; otherwise the table would grow
    // and the parameter indices held by the controls would shift.
    twice.parse(kSmall);

    EXPECT_EQ(parameterNames(twice), parameterNames(once));
    EXPECT_EQ(twice.getResourceCount(), once.getResourceCount());
    EXPECT_EQ(twice.getTemplates().size(), 1u);
    ASSERT_EQ(twice.getControlCount(), once.getControlCount());
    for (int i = 0; i < once.getControlCount(); ++i) {
        const ControlRecord& a = once.getControls()[i];
        const ControlRecord& b = twice.getControls()[i];
        EXPECT_STREQ(a.name, b.name);
        EXPECT_EQ(a.tag, b.tag);
        EXPECT_EQ(a.parameter, b.parameter);
        EXPECT_EQ(a.groupValue, b.groupValue);
        EXPECT_EQ(a.backgroundId, b.backgroundId);
    }
}

TEST(XmlParser, LaterDescriptionsUpdateByName)
{
    XmlParser p;
    p.parse(kSmall);
    // Resources precede the template here, so the new name "extra" is known when the background
    // refers to it.
    p.parse(R"(<parameters><p name="Mode" max="5" step="1" style="automatable"/></parameters>
               <resources><png name="back" id="1500"/><png name="extra"/></resources>
               <template name="Main" background="extra"/>)");
    EXPECT_FLOAT_EQ(p.getParameters()[3].max, 5);
    EXPECT_EQ(p.getParameters().size(), 5u);
    // The second "back" adds no entry, so three and the new one make four.
    ASSERT_EQ(p.getResourceCount(), 4);
    EXPECT_EQ(p.getResources()[0].id, 1001); // the first entry of a name wins
    // Three entries are held when "extra" is read without an id, so it gets 1001 + 3.
    EXPECT_EQ(p.getResources()[3].id, 1004);
    // The template Main is updated in place, so its background moves from "back" to "extra"
    // without a second template.
    EXPECT_EQ(p.getBackgroundId(), 1004);
    EXPECT_EQ(p.getTemplates().size(), 1u);
    EXPECT_EQ(p.getControlCount(), 0); // every parse starts its control records afresh
}

TEST(XmlParser, DuplicateControlNameReplacesInPlaceWithItsOwnTag)
{
    XmlParser p;
    // The knob and the slider both lack a name and therefore count as the same control, while the
    // button between them keeps its place.
    p.parse(R"(<template>
        <knob size="1,1,1,1"/>
        <button name="b" size="2,2,2,2"/>
        <slider size="3,3,3,3"/>
      </template>)");
    ASSERT_EQ(p.getControlCount(), 2);
    EXPECT_STREQ(p.getControls()[0].type, "slider");
    // The tag counts the elements read, not the records kept. The slider sits in slot 0 and has
    // tag 2, so a tag cannot be used as an index into the controls.
    EXPECT_EQ(p.getControls()[0].tag, 2);
    EXPECT_EQ(p.getControls()[0].x, 3);
    EXPECT_STREQ(p.getControls()[1].type, "button");
    EXPECT_EQ(p.getControls()[1].tag, 1);
}

TEST(XmlParser, ContainersNumberTheirOwnRecordOnly)
{
    XmlParser p;
    p.parse(R"(<template>
        <knob name="k" size="0,0,1,1"/>
        <container name="c1" size="0,0,10,10"><knob name="inner" size="0,0,1,1"/></container>
        <container name="c2" size="0,0,10,10"/>
        <knob name="after" size="0,0,1,1"/>
      </template>)");
    // Five elements are written but four are recorded: the knob inside c1 leaves no record of its
    // own.
    ASSERT_EQ(p.getControlCount(), 4);
    EXPECT_EQ(control(p, "k")->container, -1);
    // Container numbers start at 1 and follow their order in the text; -1 marks a control that is
    // not a container.
    EXPECT_EQ(control(p, "c1")->container, 1);
    EXPECT_STREQ(control(p, "c1")->type, "container");
    EXPECT_EQ(control(p, "inner"), nullptr);
    EXPECT_EQ(control(p, "c2")->container, 2);
    EXPECT_EQ(control(p, "after")->container, -1);
}

TEST(XmlParser, ContainerNumbersStartAgainWithEveryParse)
{
    // The editor reads its description at every opening; the numbers index
    // its 64 containers and must not grow with the openings.
    const char* const text = R"(<template>
        <container name="c1" size="0,0,10,10"/>
        <knob name="k" size="0,0,1,1"/>
        <container name="c2" size="0,0,10,10"/>
      </template>)";
    XmlParser p;
    // Two containers in each parse would carry a running number to 200 after the hundred rounds,
    // far past 64.
    for (int parse = 1; parse <= 100; ++parse) {
        p.parse(text);
        ASSERT_EQ(p.getControlCount(), 3);
        EXPECT_EQ(control(p, "c1")->container, 1) << "parse " << parse;
        EXPECT_EQ(control(p, "c2")->container, 2) << "parse " << parse;
        EXPECT_EQ(control(p, "k")->container, -1) << "parse " << parse;
    }
    // A failed parse changes nothing either.
    EXPECT_THROW(p.parse("<template><container name=\"c1\" size=\"0,0,1,1\"/> <<"), std::runtime_error);
    // The failed text had already read a container before its error. A count left over from it
    // would show up here as a number above 2.
    p.parse(text);
    EXPECT_EQ(control(p, "c2")->container, 2);
}

TEST(XmlParser, ToolTipEscapes)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Results are single Latin-1 bytes. The slash does not stand for one accent: it gives an acute
    // on e and a, a circumflex on u and o, and a cedilla on c. A pair without a meaning moves the
    // scan on by one character, not two, so in "//e" the second slash can still pair with the e.
    const Case cases[] = {
        {"/u\\nx", "\xFB\nx"}, // û then a line break: two characters shorter
        {"caf/e", "caf\xE9"},
        {"\\e\\E/e/E!e!E", "\xE8\xC8\xE9\xC9\xEA\xCA"},
        {"\\a\\A/a/A/u/U\\u\\U/o/O", "\xE0\xC0\xE1\xC1\xFB\xDB\xF9\xD9\xF4\xD4"},
        {"%e%E%i%I/c/C%a%A%o%O%u%U", "\xEB\xCB\xEF\xCF\xE7\xC7\xE4\xC4\xF6\xD6\xFC\xDC"},
        {"50%", "50%"},           // last character never starts a pair
        {"a/b\\x%z", "a/b\\x%z"}, // unknown pairs stay
        {"//e", "/\xE9"},         // the scan goes on after a replaced character
        {"\\\\n", "\\\n"},
    };
    for (const Case& c : cases) {
        char text[256];
        // The conversion works in place, so it needs a writable copy and not the literal. Each
        // replacement makes the text shorter, so the result fits where the input did.
        std::strcpy(text, c.in);
        XmlParser::convertToolTip(text);
        EXPECT_STREQ(text, c.out) << "input " << c.in;
    }

    XmlParser p;
    // In the raw string the backslash and the n are two characters, so the line break comes from
    // the conversion. "/s" is no known pair and stays.
    p.parse(
        R"(<template><knob name="k" size="0,0,1,1" ToolTip="Gr%o/se\nder Stufe"/><knob name="e" size="0,0,1,1" ToolTip=""/></template>)");
    EXPECT_STREQ(control(p, "k")->toolTip, "Gr\xF6/se\nder Stufe");
    EXPECT_FALSE(control(p, "e")->bHasToolTip);
}

TEST(XmlParser, UnknownParameterIsAWarningWithItsLine)
{
    XmlParser p;
    // Capturing has to begin before the parse, as output from before is not seen.
    testing::internal::CaptureStdout();
    p.parse(R"(<template><knob name="k" size="0,0,1,1" parameter="Nope" handle="missing"/></template>)");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the reader printed";
    // The unknown handle adds no warning; the list holds the parameter's alone. Both references
    // end as -1 and the control is still recorded.
    EXPECT_EQ(p.getWarnings(), std::vector<std::string>{"Parameter \"Nope\" not found! at line 1"});
    EXPECT_EQ(control(p, "k")->parameter, -1);
    EXPECT_EQ(control(p, "k")->handleId, -1);

    // Lines count within each text; every parse starts without warnings.
    p.parse("<template>\n<knob name=\"a\" size=\"0,0,1,1\"/>\n\n<knob name=\"b\" size=\"0,0,1,1\" "
            "parameter=\"Gone\"/>\n<knob name=\"c\" size=\"0,0,1,1\"\n parameter=\"Lost\"/></template>");
    EXPECT_EQ(p.getWarnings(), (std::vector<std::string>{"Parameter \"Gone\" not found! at line 4",
                                                         "Parameter \"Lost\" not found! at line 5"}));
    p.parse(R"(<template><knob name="k" size="0,0,1,1"/></template>)");
    EXPECT_TRUE(p.getWarnings().empty());
}

TEST(XmlParser, TextsAreCutToTheirFields)
{
    const std::string longName(100, 'n');
    const std::string longTip(400, 't');
    XmlParser p;
    p.parse("<parameters><p name=\"" + longName + "\"/></parameters><template><knob name=\"" + longName +
            "\" size=\"0,0,1,1\" ToolTip=\"" + longTip + "\"/></template>");
    // 63 characters and the terminating zero fill a field of 64 bytes, and a tooltip of 255 one of
    // 256. Longer texts are cut without an error.
    EXPECT_EQ(std::strlen(p.getParameters()[0].name), 63u);
    EXPECT_EQ(std::strlen(p.getControls()[0].name), 63u);
    EXPECT_EQ(std::strlen(p.getControls()[0].toolTip), 255u);
}

TEST(XmlParser, StopsAtTheFirstZeroByteAndReadsLongTextsInPieces)
{
    std::string text = "<parameters>";
    for (int i = 0; i < 100; ++i)
        text += "<p name=\"p" + std::to_string(i) + "\" style=\"automatable\"/>";
    text += "</parameters>";
    ASSERT_GT(text.size(), 2000u);
    // The zero bytes are appended as a counted string, since a literal would end at the first one.
    // The text behind them is malformed and would throw if it were read.
    text += std::string(5, '\0') + "this is not XML <<<";

    XmlParser p;
    std::istringstream in(text);
    EXPECT_NO_THROW(p.parse(in));
    EXPECT_EQ(p.getParameterCount(), 100);
    // All hundred share one style, so sorting leaves them in text order and the last one shows
    // that nothing was lost along the way.
    EXPECT_STREQ(p.getParameters()[99].name, "p99");
}

TEST(XmlParser, MalformedTextThrowsWithLineAndKeepsTheTables)
{
    XmlParser p;
    p.parse(kSmall);
    // A try block is used because the message is checked too, which EXPECT_THROW alone does not
    // do.
    try {
        p.parse(
            "<parameters>\n<p name=\"New\"/>\n</parameters>\n<template><knob size=\"1,1,1,1\"></template>");
        FAIL() << "expected a parse error";
    } catch (const std::runtime_error& e) {
        // Lines count within the description that failed.
        EXPECT_NE(std::string(e.what()).find(" at line 4"), std::string::npos) << e.what();
    }
    EXPECT_EQ(parameterNames(p), (std::vector<std::string>{"Gain", "Gain1", "Gain2", "Mode", "Meter"}));
    EXPECT_EQ(p.getControlCount(), 4);

    // Garbage such as a description deciphered with the wrong key.
    EXPECT_THROW(p.parse("\x8f\x13\xc7 <<\x01"), std::runtime_error);

    // The reader goes on working after a failure.
    p.parse(kSmall);
    EXPECT_EQ(p.getParameterCount(), 5);
    EXPECT_EQ(p.getControlCount(), 4);
}

TEST(XmlParser, FailureInsideAnOpenElementKeepsItOpen)
{
    XmlParser p;
    // A text that ends inside an open element does not throw; the next parse continues within it.
    p.parse("<template name=\"T\">");
    EXPECT_THROW(p.parse("<knob name=\"a\" size=\"1,1,1,1\"/> <<"), std::runtime_error);
    p.parse("<knob name=\"k\" size=\"1,1,1,1\"/>");
    // The knob "a" was read before the error and is gone, while the template opened by the first
    // text is still open. That is why the knob "k" counts as its control.
    ASSERT_EQ(p.getControlCount(), 1);
    EXPECT_STREQ(p.getControls()[0].type, "knob");
}

} // namespace
