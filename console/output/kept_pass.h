// The last pass as the screen got it, kept where it lies to be shown again, fitted to the window as it is then.
#pragma once

#include <cstddef>

#include "window_fit.h"

// Passes: the text from a clear to the wait for a key. From fitTo() on, each
// pass presented is kept as the screen got it, where it lies (its owner
// leaves it there until the next is kept or it is forgotten), so that a resize can put it back
// whole, and where the window is too small for it the notice shows in its
// place. Pure: bytes in, bytes out, no screen.
class KeptPass {
public:
    // From now on passes are kept and fitted; until then keep() keeps nothing.
    void fitTo(const SmallWindowNotice& notice)
    {
        notice_ = notice;
        fitting_ = true;
    }
    bool fitting() const { return fitting_; }

    void setWindow(WindowSize window)
    {
        window_ = window;
        fits_ = fitsIn(needed_, window_);
    }

    // Keeps a pass in the screen's form, which takes `measured` on the screen; where the game asks `question` under
    // it, the window must hold that and its answer too (sizeWithQuestionUnder).
    void keep(const char* pass, std::size_t size, WindowSize measured, const char* question = nullptr);
    // No pass is kept: nothing goes out again until the next is kept.
    void forget() { size_ = 0; }
    bool keepsOne() const { return size_ > 0; }

    const char* text() const { return text_; }
    std::size_t size() const { return size_; }

    // Where the window is too small for the kept pass and `room` bytes from
    // `out` on hold the notice, writes it there and returns where it ends;
    // nullptr where the pass shows as it is.
    char* noticeInstead(char* out, std::size_t room) const { return fits_ ? nullptr : writeNotice(out, room); }

private:
    char* writeNotice(char* out, std::size_t room) const;

    bool fitting_ = false;
    SmallWindowNotice notice_;
    WindowSize window_;
    WindowSize needed_;
    bool fits_ = true; // whether a pass of the size needed fits the window: asked once a pass
    const char* text_ = nullptr;
    std::size_t size_ = 0;
};
