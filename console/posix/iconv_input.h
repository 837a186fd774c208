// One iconv call for either declaration of its input: `char**` (POSIX, glibc, musl, macOS) or `const char**` (NetBSD).
#pragma once

#include <cstddef>

// Calls `convert` (iconv, or anything declared like it) on the input at *in.
// iconv only reads the input, whichever way the system declares it, so taking
// the constness away for a `char**` declaration changes nothing it does. The
// system's declaration is deduced from the function itself: no configure test
// and no list of systems to keep.
template <typename Converter, typename Input>
std::size_t convertInput(std::size_t (*convert)(Converter, Input**, std::size_t*, char**, std::size_t*),
                         Converter converter, const char** in, std::size_t* inLeft, char** out, std::size_t* outLeft)
{
    static_assert(sizeof(Input) == 1, "iconv's input is bytes");
    return convert(converter, const_cast<Input**>(in), inLeft, out, outLeft);
}
