// The iconv call's adapter, instantiated with both declarations of iconv's input: `char**` and NetBSD's `const char**`.
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "console/posix/iconv_input.h"

namespace {

// Stands for the converter handle, which each system declares its own way.
struct FakeConverter {
    std::size_t bytesPerCall = 0; // how much one call converts at most; 0: all that fits
};

// Converts like iconv, upper-casing ASCII: moves the input and output pointers
// on and counts down what is left on both sides; -1 while input is left.
// Instantiated for each const-ness of the input, as a system's <iconv.h>
// declares iconv.
template <typename Input>
std::size_t fakeIconv(FakeConverter* converter, Input** in, std::size_t* inLeft, char** out, std::size_t* outLeft)
{
    std::size_t n = *inLeft < *outLeft ? *inLeft : *outLeft;
    if (converter->bytesPerCall != 0 && converter->bytesPerCall < n)
        n = converter->bytesPerCall;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = (*in)[i];
        (*out)[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    *in += n;
    *out += n;
    *inLeft -= n;
    *outLeft -= n;
    return *inLeft == 0 ? 0 : static_cast<std::size_t>(-1);
}

// Each case runs with both declarations: Input is `char` or `const char`.
template <typename Input>
std::size_t convert(FakeConverter& converter, const char** in, std::size_t* inLeft, char** out, std::size_t* outLeft)
{
    return convertInput(&fakeIconv<Input>, &converter, in, inLeft, out, outLeft);
}

template <typename Input>
void expectTheWholeInputConverted()
{
    FakeConverter converter;
    const std::string text = "step:12";
    const char* in = text.data();
    std::size_t inLeft = text.size();
    char buffer[16] = {};
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;

    EXPECT_EQ(convert<Input>(converter, &in, &inLeft, &out, &outLeft), 0u);
    EXPECT_EQ(std::string(buffer, out), "STEP:12");
    EXPECT_EQ(in, text.data() + text.size());
    EXPECT_EQ(inLeft, 0u);
    EXPECT_EQ(outLeft, sizeof buffer - text.size());
}

template <typename Input>
void expectACallCutShortToGoOn()
{
    FakeConverter converter{3};
    const std::string text = "abcdefgh";
    const char* in = text.data();
    std::size_t inLeft = text.size();
    char buffer[5] = {};
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;

    EXPECT_EQ(convert<Input>(converter, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
    EXPECT_EQ(in, text.data() + 3);
    EXPECT_EQ(inLeft, 5u);
    EXPECT_EQ(convert<Input>(converter, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
    EXPECT_EQ(in, text.data() + 5) << "the output had room for two more";
    EXPECT_EQ(outLeft, 0u);
    EXPECT_EQ(std::string(buffer, out), "ABCDE");

    char more[8] = {};
    out = more;
    outLeft = sizeof more;
    EXPECT_EQ(convert<Input>(converter, &in, &inLeft, &out, &outLeft), 0u);
    EXPECT_EQ(std::string(more, out), "FGH");
    EXPECT_EQ(inLeft, 0u);
}

TEST(IconvInput, ConvertsTheWholeInputAndMovesTheCallersPointers)
{
    {
        SCOPED_TRACE("iconv(iconv_t, char**, ...)");
        expectTheWholeInputConverted<char>();
    }
    {
        SCOPED_TRACE("iconv(iconv_t, const char**, ...), as NetBSD declares it");
        expectTheWholeInputConverted<const char>();
    }
}

// A conversion cut short (a full output buffer, or a converter that takes a
// few bytes at a time) leaves the caller's pointers where it stopped, so that
// the next call goes on from there.
TEST(IconvInput, ACallCutShortGoesOnFromWhereItStopped)
{
    {
        SCOPED_TRACE("iconv(iconv_t, char**, ...)");
        expectACallCutShortToGoOn<char>();
    }
    {
        SCOPED_TRACE("iconv(iconv_t, const char**, ...), as NetBSD declares it");
        expectACallCutShortToGoOn<const char>();
    }
}

} // namespace
