// The line filter: a typed line keeps the bytes that the escape grammar finds outside every sequence.
#include "line_filter.h"

std::size_t LineFilter::filter(char* bytes, std::size_t size)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (grammar_.feed(static_cast<unsigned char>(bytes[i])).part == EscapeGrammar::Part::plain)
            bytes[kept++] = bytes[i];
    }
    return kept;
}
