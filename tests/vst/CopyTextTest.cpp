// The bounded text copy: where it cuts, that it always terminates, and that a
// code-point cut never leaves half a UTF-8 sequence.
#include "vst/CopyText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace vst;

TEST(CopyText, CutsAndTerminates)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    copyText(buffer, "abcdefghijk", 5);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], '#');
    copyText(buffer, nullptr, 5);
    EXPECT_STREQ(buffer, "");
    buffer[0] = '#';
    copyText(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], '#');
}

TEST(CopyText, FillsAWholeField)
{
    char field[4];
    copyText(field, "abcdef");
    EXPECT_STREQ(field, "abc");
}

// "d\xC3\xA9" is "dé" (two bytes for é), "\xE2\x82\xAC" the euro sign (three).
TEST(CopyText, CutsWhereEachModeSays)
{
    struct Case {
        const char* text;
        std::size_t bytes;
        TextCut cut;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 4, TextCut::WholeCodePoint, "abc"},               // fits exactly
        {"ab\xC3\xA9", 4, TextCut::AnyByte, "ab\xC3"},            // cut inside é
        {"ab\xC3\xA9", 4, TextCut::WholeCodePoint, "ab"},         // é left out whole
        {"ab\xC3\xA9", 5, TextCut::WholeCodePoint, "ab\xC3\xA9"}, // é fits
        {"a\xE2\x82\xAC", 3, TextCut::WholeCodePoint, "a"},       // euro sign cut after 1 of 3
        {"a\xE2\x82\xAC", 4, TextCut::WholeCodePoint, "a"},       // cut after 2 of 3
        {"a\xE2\x82\xAC"
         "b",
         5, TextCut::WholeCodePoint, "a\xE2\x82\xAC"},
        {"\xC3\xA9", 2, TextCut::WholeCodePoint, ""}, // nothing whole fits
        {nullptr, 4, TextCut::WholeCodePoint, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        copyText(buffer, c.text, c.bytes, c.cut);
        EXPECT_EQ(std::string(buffer), c.expected) << "bytes " << c.bytes;
        EXPECT_LT(std::strlen(buffer), c.bytes);
    }
}

} // namespace
