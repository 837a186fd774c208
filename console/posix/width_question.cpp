// The width question: the cursor question asked while the first board is drawn, and its answer, now or late.
#include <chrono>

#include "console/input/cursor_report.h"
#include "console/output/escape_sequences.h"
#include "keyboard.h"
#include "screen_write.h"

namespace posixKeyboard {

namespace {

// How long the first board waits for the answer: a terminal answers at once,
// and over a network within a round trip, which 100 ms covers on most links
// while it delays the first board less than a player would notice. Slower
// answers (a link across the world, a serial line) still count, for the
// boards after it, for as long as the late window lasts: 2 s outlasts any
// working link's round trip, and ends soon enough that a modified F3, which
// sends the same bytes as an answer, is a key again right after the start.
constexpr int cursorReportWaitMs = 100;
constexpr auto lateWindow = std::chrono::seconds(2);

} // namespace

void Keyboard::askCursorColumn(const char* probe, std::size_t size, ColumnHandler onAnswer)
{
    // A screen that takes no output shows no board either; the wait below
    // then simply runs out.
    (void)writeToScreen(probe, size);
    const auto asked = Clock::now();

    // What is read meanwhile goes back in front of the held bytes, which
    // keep room for it.
    unsigned char answer[HeldBytes::frontRoom];
    std::size_t got = 0;
    CursorReport report;
    const auto deadline = asked + std::chrono::milliseconds(cursorReportWaitMs);
    while (got < sizeof answer && !report.found) {
        const int left = msUntil(deadline);
        if (left <= 0 || readByte(answer[got], left) != 1)
            break;
        report = findCursorReport(answer, ++got);
    }
    (void)writeToScreen(escape::wipeLine, escape::length(escape::wipeLine));

    // Everything but the report is key presses, due before anything read after them.
    unsigned char keys[sizeof answer];
    std::size_t keyCount = 0;
    for (std::size_t i = 0; i < got; ++i)
        if (!report.found || i < report.start || i >= report.start + report.length)
            keys[keyCount++] = answer[i];
    held_.holdInFront(keys, keyCount);
    if (report.found) {
        onAnswer(report.column);
    } else {
        width_.lateAnswer = onAnswer;
        width_.until = asked + lateWindow;
    }
}

// The first report is the answer, and after it, or after the window, none is.
ColumnHandler Keyboard::claimLateAnswer()
{
    const ColumnHandler handler = width_.lateAnswer;
    width_.lateAnswer = nullptr;
    return Clock::now() > width_.until ? nullptr : handler;
}

void Keyboard::takeLateAnswerFromHeldBytes()
{
    const ColumnHandler handler = claimLateAnswer();
    if (handler == nullptr)
        return;
    const CursorReport report = findCursorReport(held_.data(), held_.size());
    if (!report.found)
        return;
    held_.remove(report.start, report.length);
    handler(report.column);
}

} // namespace posixKeyboard
