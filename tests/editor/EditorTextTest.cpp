// Tooltip texts on their way from the description to the kit's UTF-8.
#include "editor/EditorText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EditorText, TooltipsBecomeUtf8)
{
    struct Case {
        const char* text;
        bool utf8Description;
        const char* expected;
    } cases[] = {
        {"plain", false, "plain"},
        {"caf\xE9", false, "caf\xC3\xA9"},    // Latin-1 from a code-page description
        {"caf\xC3\xA9", true, "caf\xC3\xA9"}, // already UTF-8: unchanged
        {"caf\xE9", true, "caf\xC3\xA9"},     // an escape's Latin-1 byte in a UTF-8 description
        {"\xC3\xA9t\xE9", true, "\xC3\x83\xC2\xA9t\xC3\xA9"}, // mixed: the whole text is Latin-1
        {"", true, ""},
    };
    for (const Case& c : cases) {
        char out[editortext::kTooltipBytes];
        const int n = editortext::tooltipToUtf8(c.text, c.utf8Description, out, sizeof out);
        EXPECT_EQ(std::string(out), c.expected) << c.text;
        EXPECT_EQ(n, static_cast<int>(std::string(c.expected).size())) << c.text;
    }
}

TEST(EditorText, LongTooltipsAreCutAtACharacterBoundary)
{
    // 300 two-byte characters do not fit 511 bytes: 255 of them do.
    const std::string latin1(300, '\xE9');
    char out[editortext::kTooltipBytes];
    EXPECT_EQ(editortext::tooltipToUtf8(latin1.c_str(), false, out, sizeof out), 510);
    EXPECT_TRUE(editortext::isValidUtf8(out));

    std::string utf8 = "a";
    for (int i = 0; i < 300; ++i)
        utf8 += "\xC3\xA9";
    EXPECT_EQ(editortext::tooltipToUtf8(utf8.c_str(), true, out, sizeof out), 511);
    EXPECT_TRUE(editortext::isValidUtf8(out));
}

TEST(EditorText, RecognisesMalformedUtf8)
{
    EXPECT_TRUE(editortext::isValidUtf8("\xE2\x82\xAC \xF0\x9F\x8E\xB5"));
    EXPECT_FALSE(editortext::isValidUtf8("\xC3"));         // cut short
    EXPECT_FALSE(editortext::isValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(editortext::isValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(editortext::isValidUtf8("\xFF"));
}

} // namespace
