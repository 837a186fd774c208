// Measuring the terminal once, on the first blank screen.
#pragma once

// Each console knows how to measure how wide its terminal draws ambiguous
// characters; when is the same for all: on the first cleared screen, before
// the first board, so that the measuring character lands where nothing is
// drawn yet.
class FirstClear {
public:
    using Action = void (*)();

    // The first clear from now on runs `action`.
    void arm(Action action) { action_ = action; }

    // Called once the screen is blank; only the first call runs the action.
    void afterClear()
    {
        if (action_ == nullptr)
            return;
        const Action action = action_;
        action_ = nullptr;
        action();
    }

private:
    Action action_ = nullptr;
};
