// UTF-8 encoding and decoding: every length, and the forms a decoder must refuse.
#include <string>

#include <gtest/gtest.h>

#include "console/utf8.h"

namespace {

TEST(Utf8, EveryLengthEncodesAndDecodesBack)
{
    const struct {
        char32_t codePoint;
        const char* bytes;
    } cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x2500, "\xE2\x94\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned long>(c.codePoint));
        std::string encoded;
        appendUtf8(c.codePoint, encoded);
        EXPECT_EQ(encoded, c.bytes);
        char32_t decoded = 0;
        EXPECT_EQ(decodeUtf8(reinterpret_cast<const unsigned char*>(encoded.data()), encoded.size(), decoded),
                  encoded.size());
        EXPECT_EQ(decoded, c.codePoint);
    }
}

TEST(Utf8, MalformedBytesDecodeToNothing)
{
    const std::string cases[] = {
        "\x80",             // a continuation byte first
        "\xC2",             // cut short
        "\xE2\x94",         // cut short
        "\xC2\x41",         // no continuation
        "\xC0\x80",         // overlong NUL
        "\xE0\x9F\xBF",     // overlong
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xFF",             // begins nothing
        "",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        char32_t decoded = 0x1234;
        EXPECT_EQ(decodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded), 0u);
        EXPECT_EQ(decoded, 0x1234u) << "left alone";
    }
}

} // namespace
