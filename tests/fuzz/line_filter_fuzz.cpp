// Fuzzes the line filter with whatever a terminal might put in a typed line, cut into reads anywhere.
// Properties: the reads give what the whole gives, whatever the cuts; no ESC
// is ever read; what is read is every byte outside a sequence, in order, as a
// plain scan of the whole finds them; bytes that no sequence can hold (the
// line end, controls, non-ASCII) are all read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "console/line_filter.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr char escape = '\x1b';

bool isPrintable(char byte) { return byte >= 0x20 && byte <= 0x7E; }

// The sequences found by looking ahead in the whole line, where the filter
// sees one byte at a time: from each ESC, the printable bytes that belong to
// its sequence are skipped, and the scan goes on after them.
std::string outsideSequences(const std::string& bytes)
{
    std::string kept;
    std::size_t at = 0;
    auto takePrintable = [&](auto belongs) {
        if (at < bytes.size() && isPrintable(bytes[at]) && belongs(bytes[at]))
            ++at;
    };
    const auto any = [](char) { return true; };
    while (at < bytes.size()) {
        if (bytes[at] != escape) {
            kept += bytes[at++];
            continue;
        }
        ++at;
        if (at < bytes.size() && bytes[at] == '[') {
            ++at;
            if (at < bytes.size() && bytes[at] == '[') {
                ++at;
                takePrintable(any); // ESC [ [ and one byte
                continue;
            }
            while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x3F)
                ++at;                                        // parameter and intermediate bytes
            takePrintable([](char c) { return c >= 0x40; }); // the final byte
        } else if (at < bytes.size() && bytes[at] == 'O') {
            ++at;
            takePrintable(any);
        } else {
            takePrintable(any); // ESC and one byte; a lone ESC takes none
        }
    }
    return kept;
}

std::string filteredInPieces(const std::string& bytes, const std::vector<std::size_t>& lengths)
{
    LineFilter filter;
    std::string read;
    std::size_t at = 0;
    for (std::size_t i = 0; i <= lengths.size(); ++i) {
        const std::size_t left = bytes.size() - at;
        const std::size_t length = i < lengths.size() && lengths[i] < left ? lengths[i] : left;
        std::string piece = bytes.substr(at, length);
        read += piece.substr(0, filter.filter(piece.data(), piece.size()));
        at += length;
    }
    return read;
}

std::string neverInASequence(const std::string& bytes)
{
    std::string found;
    for (char byte : bytes)
        if (byte != escape && !isPrintable(byte))
            found += byte;
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input's last bytes say where the reads end; the rest is the line.
    FuzzedDataProvider provider(data, size);
    std::vector<std::size_t> lengths(provider.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (std::size_t& length : lengths)
        length = provider.ConsumeIntegralInRange<std::size_t>(0, 32);
    const std::string bytes = provider.ConsumeRemainingBytesAsString();

    const std::string whole = filteredInPieces(bytes, {});
    check(whole.find(escape) == std::string::npos);
    check(whole == outsideSequences(bytes));
    check(neverInASequence(whole) == neverInASequence(bytes));
    check(filteredInPieces(bytes, lengths) == whole);
    check(filteredInPieces(bytes, std::vector<std::size_t>(bytes.size(), 1)) == whole);
    return 0;
}
