// A typed character's bytes in the Windows code pages the console may use.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/windows/code_page.h"

namespace {

std::vector<int> bytesOf(unsigned codePage, char32_t character)
{
    unsigned char out[4] = {};
    const std::size_t count = encodeInCodePage(codePage, character, out);
    return std::vector<int>(out, out + count);
}

TEST(CodePage, ACharactersBytesOrNoneWhereTheCodePageLacksIt)
{
    const struct {
        unsigned codePage;
        char32_t character;
        std::vector<int> bytes;
    } cases[] = {
        {936, U'i', {'i'}},
        {936, U'\x03', {3}},                              // Ctrl+C's character
        {936, U'\u4F60', {0xC4, 0xE3}},                   // 你
        {936, U'\u3000', {0xA1, 0xA1}},                   // the ideographic space
        {65001, U'\u4F60', {0xE4, 0xBD, 0xA0}},           // 你 in UTF-8
        {65001, U'\U0001F600', {0xF0, 0x9F, 0x98, 0x80}}, // beyond the first plane
        {437, U'\u00E9', {0x82}},                         // é in the OEM code page of the US
        {437, U'\u4F60', {}},                             // no Chinese there
        {1252, U'\u0101', {}},                            // ā: no look-alike a stands in for it
        {936, U'\U0001F600', {}},                         // GBK has no emoji
        {65001, 0xD800, {}},                              // half a pair is no character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " U+" + std::to_string(static_cast<unsigned long>(c.character)));
        EXPECT_EQ(bytesOf(c.codePage, c.character), c.bytes);
    }
}

} // namespace
