// Fuzzes the key decoder with whatever a terminal might send.
// Properties: every key has one of the two shapes (a lone byte, or a prefix 0
// or 224 with one code), or is a cursor report with a column of four digits; a move key only ever comes from its own
// byte read outside any sequence; every byte is consumed (nothing pending at the end).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/input/key_decoder.h"

namespace {

bool isMoveLetter(int code) { return code == 'i' || code == 'k' || code == 'j' || code == 'l'; }

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkKeys(KeyQueue& queue, bool wasPending, int byteFed)
{
    while (!queue.empty()) {
        const DecodedKey key = queue.pop();
        if (key.prefix == DecodedKey::cursorReport) {
            check(key.code >= 0 && key.code <= 9999);
        } else if (key.prefix == DecodedKey::noPrefix) {
            check(key.code >= 0 && key.code <= 255);
            if (isMoveLetter(key.code))
                check(!wasPending && key.code == byteFed);
        } else {
            check(key.prefix == 0 || key.prefix == 224);
            check(key.code >= 0 && key.code <= 255 && !isMoveLetter(key.code));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KeyDecoder decoder;
    KeyQueue queue;
    for (std::size_t i = 0; i < size; ++i) {
        // A byte 0xFF in the input stands for the Esc wait running out.
        const bool wasPending = decoder.pending();
        if (data[i] == 0xFF) {
            decoder.timeout(queue);
            checkKeys(queue, true, -1);
            continue;
        }
        decoder.feed(data[i], queue);
        checkKeys(queue, wasPending, data[i]);
    }
    decoder.timeout(queue);
    checkKeys(queue, true, -1);
    check(!decoder.pending());
    return 0;
}
