// Measuring the game's stored text against the window, and the notice shown when it is too small.
#include "window_fit.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Room for a size as "columns x rows": two ints and the x.
constexpr std::size_t sizeRoom = 2 * 11 + 1;

// Leaves out the terminating null and returns the place after the last byte, so that writes can be
// chained.
char* writeText(const char* text, char* out)
{
    const std::size_t size = std::strlen(text);
    std::memcpy(out, text, size);
    return out + size;
}

char* writeSize(WindowSize size, char* out)
{
    // Eleven characters hold any 32-bit int, sign included ("-2147483648"), so the conversion
    // cannot run out of room.
    out = std::to_chars(out, out + 11, size.columns).ptr;
    *out++ = 'x';
    return std::to_chars(out, out + 11, size.rows).ptr;
}

} // namespace

WindowSize sizeOfText(const char* text, std::size_t size)
{
    // Rows start at one because the last line needs no line feed: empty text is 0x1, and "ab\n" is
    // 2x2, its second row empty.
    WindowSize measured{0, 1};
    const char* end = text + size;
    for (const char* line = text;;) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        const char* lineEnd = lineFeed == nullptr ? end : lineFeed;
        measured.columns = std::max(measured.columns, static_cast<int>(lineEnd - line));
        if (lineFeed == nullptr)
            return measured;
        ++measured.rows;
        line = lineFeed + 1;
    }
}

WindowSize sizeWithQuestionUnder(WindowSize text, const char* question)
{
    const std::size_t size = std::strlen(question);
    const WindowSize asked = sizeOfText(question, size);
    const char* lastLine = question + size;
    while (lastLine != question && lastLine[-1] != '\n')
        --lastLine;
    // The extra column is for the answer's first byte, the extra row below for its line end: a
    // 20x10 text with "Again?\n> " under it has asked 6x2 and answered 3, which gives 20x13.
    const int answered = static_cast<int>(question + size - lastLine) + 1;
    return {std::max({text.columns, asked.columns, answered}), text.rows + asked.rows + 1};
}

bool fitsIn(WindowSize text, WindowSize window)
{
    // One unknown dimension is enough to let the text through, even if the other is too small.
    if (window.columns <= 0 || window.rows <= 0)
        return true;
    return text.columns <= window.columns && text.rows <= window.rows;
}

std::size_t smallWindowNoticeRoom(const SmallWindowNotice& notice)
{
    // The last 2 counts the line feeds between the three lines; there is no room for a terminating
    // null.
    return std::strlen(notice.title) + std::strlen(notice.needed) + std::strlen(notice.have) + 2 * sizeRoom + 2;
}

char* writeSmallWindowNotice(const SmallWindowNotice& notice, WindowSize needed, WindowSize have, char* out)
{
    out = writeText(notice.title, out);
    *out++ = '\n';
    out = writeSize(needed, writeText(notice.needed, out));
    *out++ = '\n';
    return writeSize(have, writeText(notice.have, out));
}
