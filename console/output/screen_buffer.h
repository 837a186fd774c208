// Standard output's buffer: a whole frame in one write on a terminal, line by line elsewhere; a pass's pieces in the
// screen's form.
#pragma once

#include <cstddef>
#include <iostream>
#include <memory>
#include <streambuf>

#include "console/standard_stream.h"
#include "display/pass_pieces.h"
#include "kept_pass.h"
#include "screen_writer.h"
#include "terminal_text.h"
#include "window_fit.h"

// Takes the text as stored in one fixed buffer, and turns it into the
// screen's form (ScreenWriter) in a second, where a pass's pieces go in as
// they are, already in that form (PassCanvas); hands that to its writer
// when the stream is flushed, or, on a terminal, when the frame is
// presented. Where a pass begins it marks, so that the kept pass gets it
// whole, and it measures the pass as it is composed. Two such second
// buffers take turns: a pass presented is kept where it was composed, and
// the text after it goes into the other, so that nothing is copied to keep
// it, and writing out changes nothing that a redraw reads.
class ScreenBuffer : public std::streambuf, public PassCanvas {
public:
    using Writer = ScreenWriter::Writer;

    // Stored text goes to `writeStored`, converted text to `writeConverted`.
    ScreenBuffer(Writer writeStored, Writer writeConverted);

    // From now on the text goes out converted for a terminal of that encoding.
    void convertTo(TextEncoding encoding);
    // How wide the terminal draws the frame, where the text is converted.
    void setWidth(AmbiguousWidth width) { writer_.setWidth(width); }

    // From now on a flush (an end of line) keeps the text, and present()
    // writes it: a whole frame in one write, never half of one on the screen.
    void holdUntilPresent()
    {
        holding_ = true;
        piecesFrom_ = nullptr; // the pieces in the screen's form from now on
    }
    // Writes what is pending; false when it could not be written.
    bool present() { return writeOut() == 0; }

    // From now on each pass is kept as written, and where the window is too
    // small for it the notice goes out in its place (see KeptPass).
    void fitPasses(const SmallWindowNotice& notice) { kept_.fitTo(notice); }
    void setWindow(WindowSize window) { kept_.setWindow(window); }
    // The text written from now on is a pass, after `clear` (bytes that are
    // the same in every form of the screen), which goes straight in before
    // it. Where the screen is not held, what is pending goes out.
    void beginPass(const char* clear = nullptr, std::size_t clearSize = 0);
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
    // text and as the converter and the pass's pieces keep it (escape
    // sequences none, but a cursor home's, which goes to the first column).
    int column() const;
    // What else reached the screen (a typed line's echo) left it at `column`.
    void continueAt(int column) { column_ = column; }

    // The end of the output: what is pending goes out, and a lone lead byte
    // left over still shows.
    void finish();

    // The pass's pieces in the screen's form, rendered once for each form.
    Room roomFor(const PassPieces& stored, std::size_t size) override;
    void piecesWritten(char* end, const ComposedSize& size) override;

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    // The stored text written since the last turn, into the screen's form.
    void turnStored()
    {
        if (pptr() != pbase())
            turnWaitingText();
    }
    void turnWaitingText();
    // Everything pending goes out, the stored text turned first.
    int writeOut();
    int writeScreen();
    void measureStored(const char* data, std::size_t size);

    static constexpr std::size_t screenRoom = ScreenWriter::room(ScreenWriter::most);

    // Where in the screen's bytes the pass being written begins.
    static constexpr std::ptrdiff_t noPass = -1;  // none begun
    static constexpr std::ptrdiff_t cutPass = -2; // one begun, and cut in two by a full buffer

    // The other buffer's turn: the pass in this one is kept.
    void takeTurns();

    char stored_[ScreenWriter::most];
    std::unique_ptr<char[]> screens_[2];
    char* screen_;                 // the one whose turn it is
    const char* keptIn_ = nullptr; // the one that holds the kept pass
    std::size_t used_ = 0;
    ScreenWriter writer_;
    bool holding_ = false;
    char lastWritten_ = '\n';
    int column_ = 0;     // after the text turned into the screen's form
    int passColumn_ = 0; // where the pass being written began
    static int columnAfter(int column, const char* text, std::size_t size);
    // The column after a pass's clear, from the column before it: the same
    // clear from the same column every pass (its bytes never change behind
    // their place), so it is worked out once.
    int columnAfterClear(const char* clear, std::size_t clearSize);
    struct ClearColumn {
        const char* clear = nullptr;
        std::size_t size = 0;
        int before = 0;
        int after = 0;
    };
    ClearColumn clearColumn_;
    std::ptrdiff_t passStart_ = noPass;
    // What the pass takes so far, in stored columns: its rows, the widest
    // line it ended, and the columns of the one open.
    int passRows_ = 1;
    int passWidest_ = 0;
    int passOpen_ = 0;
    KeptPass kept_;

    PassPieces pieces_;
    const PassPieces* piecesFrom_ = nullptr;
    unsigned piecesForm_ = 0;
    bool piecesKnown_ = false;
};

// Standard output through a screen buffer from attach() on, and back to what
// it was at release() or at the latest when this goes.
using ScreenOutput = StandardStream<ScreenBuffer, &ScreenBuffer::finish>;
