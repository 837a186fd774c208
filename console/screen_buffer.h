// Standard output's buffer: a whole frame in one write on a terminal, line by line elsewhere.
#pragma once

#include <cstddef>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include "terminal_text.h"
#include "window_fit.h"

class ScreenBuffer : public std::streambuf {
public:
    // Writes bytes to the screen; false when they could not be written.
    using Writer = bool (*)(const char* data, std::size_t size);

    // Stored text goes to `writeStored`, converted text to `writeConverted`.
    ScreenBuffer(Writer writeStored, Writer writeConverted);

    // From now on the text goes out converted for a terminal of that encoding.
    void convertTo(TerminalEncoding encoding);
    TerminalText* converter() { return converter_.get(); }

    // From now on a flush (an end of line) keeps the text, and present()
    // writes it: a whole frame in one write, never half of one on the screen.
    void holdUntilPresent() { holding_ = true; }
    // Writes what is pending; false when it could not be written.
    bool present() { return writeOut() == 0; }

    // Passes: the text from a clear to the wait for a key. From fitPasses()
    // on, each pass is kept as written, so that it can go out again whole,
    // and where the window is too small for it the notice goes out in its
    // place.
    void fitPasses(const SmallWindowNotice& notice)
    {
        notice_ = notice;
        fitting_ = true;
    }
    void setWindow(WindowSize window) { window_ = window; }
    // The text written from now on is a pass (called right after its clear).
    void beginPass();
    // Like present(); the pass begun since is kept, or shown as the notice.
    bool presentPass();
    // The kept pass once more, after `clear`, fitted to the window as it is
    // now; nothing when no pass is kept.
    bool presentPassAgain(const char* clear, std::size_t clearSize);
    // No pass is kept: nothing goes out again until the next is presented.
    void forgetPass() { keptSize_ = 0; }
    // Whether presentPassAgain has a pass to put back.
    bool keepsAPass() const { return keptSize_ > 0; }

    // While on, every line feed goes out as CR LF: for a terminal whose own
    // output processing is told to leave line feeds alone, so that a frame
    // passes through it in one piece.
    void endLinesWithCrLf(bool on);

    // Whether the text written so far ends within a line: a prompt, the
    // input indent. False before anything is written.
    bool lineOpen() const;

    // The end of the output: what is pending goes out, and a lone lead byte
    // left over still shows.
    void finish();

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    int writeOut();
    bool write(Writer writer, const char* data, std::size_t size);

    char buffer_[8192];
    Writer writeStored_;
    Writer writeConverted_;
    std::unique_ptr<TerminalText> converter_;
    std::unique_ptr<char[]> converted_;
    std::unique_ptr<char[]> crLf_;
    bool endLinesWithCrLf_ = false;
    bool holding_ = false;
    char lastWritten_ = '\n';

    bool fitting_ = false;
    SmallWindowNotice notice_;
    WindowSize window_;
    std::ptrdiff_t passStart_ = -1; // where in the buffer the pass begins; -1: none begun
    char kept_[sizeof buffer_];
    std::size_t keptSize_ = 0;
};

// Standard output through a screen buffer from attach() on, and back to what
// it was at release() or at the latest when this goes.
class ScreenOutput {
public:
    ScreenOutput(ScreenBuffer::Writer writeStored, ScreenBuffer::Writer writeConverted)
        : buffer_(writeStored, writeConverted)
    {}
    ~ScreenOutput() { release(); }
    ScreenOutput(const ScreenOutput&) = delete;
    ScreenOutput& operator=(const ScreenOutput&) = delete;

    void attach()
    {
        if (previous_ == nullptr)
            previous_ = std::cout.rdbuf(&buffer_);
    }

    void release()
    {
        if (previous_ == nullptr)
            return;
        std::cout.flush();
        buffer_.finish();
        std::cout.rdbuf(previous_);
        previous_ = nullptr;
    }

    ScreenBuffer& buffer() { return buffer_; }

private:
    ScreenBuffer buffer_;
    std::streambuf* previous_ = nullptr;
};
