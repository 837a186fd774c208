// The width question: the cursor question asked while the first board is drawn, and its answer, now or late.
#include "width_question.h"

#include <chrono>

#include "console/cursor_report.h"
#include "console/escape_sequences.h"
#include "console/held_bytes.h"
#include "keyboard.h"
#include "screen_write.h"

namespace posixKeyboard {

namespace {

using Clock = std::chrono::steady_clock;

// How long the first board waits for the answer; slower answers still count,
// for the boards after it.
constexpr int cursorReportWaitMs = 100;

// An answer slower than the first board's wait: whom it goes to, and until when it counts.
class LateAnswer {
public:
    void open(ColumnHandler handler, Clock::time_point asked)
    {
        handler_ = handler;
        until_ = asked + window;
    }
    // Handed out once, and only while the window is open.
    ColumnHandler claim()
    {
        const ColumnHandler handler = handler_;
        handler_ = nullptr;
        return Clock::now() > until_ ? nullptr : handler;
    }

private:
    static constexpr auto window = std::chrono::seconds(2);
    ColumnHandler handler_ = nullptr;
    Clock::time_point until_;
};

LateAnswer lateAnswer;

} // namespace

void askCursorColumn(const char* probe, std::size_t size, ColumnHandler onAnswer)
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
        if (left <= 0 || readKeyboardByte(answer[got], left) != 1)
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
    heldBytes().holdInFront(keys, keyCount);
    if (report.found)
        onAnswer(report.column);
    else
        lateAnswer.open(onAnswer, asked);
}

ColumnHandler claimLateAnswer() { return lateAnswer.claim(); }

void takeLateAnswerFromHeldBytes()
{
    const ColumnHandler handler = lateAnswer.claim();
    if (handler == nullptr)
        return;
    HeldBytes& held = heldBytes();
    const CursorReport report = findCursorReport(held.data(), held.size());
    if (!report.found)
        return;
    held.remove(report.start, report.length);
    handler(report.column);
}

} // namespace posixKeyboard
