// Standard output's buffer: a whole frame in one write on a terminal, line by line elsewhere.
#pragma once

#include <cstddef>
#include <iostream>
#include <streambuf>

#include "console/standard_stream.h"
#include "kept_pass.h"
#include "screen_writer.h"
#include "terminal_text.h"
#include "window_fit.h"

// Composes the text in one fixed buffer and hands it to its writer when the
// stream is flushed, or, on a terminal, when the frame is presented. Where a
// pass begins it marks, so that the kept pass gets it whole; writing out
// changes nothing that a redraw reads.
class ScreenBuffer : public std::streambuf {
public:
    using Writer = ScreenWriter::Writer;

    // Stored text goes to `writeStored`, converted text to `writeConverted`.
    ScreenBuffer(Writer writeStored, Writer writeConverted);

    // From now on the text goes out converted for a terminal of that encoding.
    void convertTo(TextEncoding encoding) { writer_.convertTo(encoding); }
    TerminalText* converter() { return writer_.converter(); }

    // From now on a flush (an end of line) keeps the text, and present()
    // writes it: a whole frame in one write, never half of one on the screen.
    void holdUntilPresent() { holding_ = true; }
    // Writes what is pending; false when it could not be written.
    bool present() { return writeOut() == 0; }

    // From now on each pass is kept as written, and where the window is too
    // small for it the notice goes out in its place (see KeptPass).
    void fitPasses(const SmallWindowNotice& notice) { kept_.fitTo(notice); }
    void setWindow(WindowSize window) { kept_.setWindow(window); }
    // The text written from now on is a pass (called right after its clear).
    void beginPass();
    // Like present(); the pass begun since is kept, or shown as the notice.
    // Where `question` follows it, the window must hold that too (see
    // KeptPass::keep); the caller writes it after.
    bool presentPass(const char* question = nullptr);
    // The kept pass once more, after `clear`, fitted to the window as it is
    // now; nothing when no pass is kept.
    bool presentPassAgain(const char* clear, std::size_t clearSize);
    // No pass is kept: nothing goes out again until the next is presented.
    void forgetPass() { kept_.forget(); }
    // Whether presentPassAgain has a pass to put back.
    bool keepsAPass() const { return kept_.keepsOne(); }

    // While on, every line feed goes out as CR LF (see ScreenWriter).
    void endLinesWithCrLf(bool on) { writer_.endLinesWithCrLf(on); }

    // Whether the text written so far ends within a line: a prompt, the
    // input indent. False before anything is written.
    bool lineOpen() const;
    // The screen column after the text written so far, counted from its last
    // line start: a byte a column, as a GBK console shows the game's stored
    // text and as the converter keeps it (escape sequences none, but a
    // cursor home's, which goes to the first column).
    int column() const;
    // What else reached the screen (a typed line's echo) left it at `column`.
    void continueAt(int column) { column_ = column; }

    // The end of the output: what is pending goes out, and a lone lead byte
    // left over still shows.
    void finish();

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    int writeOut();

    // Where in the buffer the pass being written begins.
    static constexpr std::ptrdiff_t noPass = -1;  // none begun
    static constexpr std::ptrdiff_t cutPass = -2; // one begun, and cut in two by a full buffer

    char buffer_[ScreenWriter::most];
    ScreenWriter writer_;
    bool holding_ = false;
    char lastWritten_ = '\n';
    int column_ = 0; // after what went out
    static int columnAfter(int column, const char* text, std::size_t size);
    std::ptrdiff_t passStart_ = noPass;
    KeptPass kept_;
    static_assert(KeptPass::capacity >= sizeof buffer_, "a whole pass can be kept");
};

// Standard output through a screen buffer from attach() on, and back to what
// it was at release() or at the latest when this goes.
using ScreenOutput = StandardStream<ScreenBuffer, &ScreenBuffer::finish>;
