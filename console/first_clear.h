// Measuring how wide the terminal draws ambiguous characters: once, on the first blank screen.
#pragma once

#include "gbk_to_utf8.h"

// Each console knows how to measure; when is the same for all: on the first
// cleared screen, before the first board, so that the measuring character
// lands where nothing is drawn yet.
class FirstClearMeasurement {
public:
    using Measure = AmbiguousWidth (*)();

    // The first clear from now on measures with `measure` and fits `converter`.
    void arm(GbkToUtf8* converter, Measure measure)
    {
        converter_ = converter;
        measure_ = measure;
    }

    // Called once the screen is blank; only the first call measures.
    void afterClear()
    {
        if (measure_ == nullptr)
            return;
        const Measure measure = measure_;
        measure_ = nullptr;
        converter_->setWidth(measure());
    }

private:
    GbkToUtf8* converter_ = nullptr;
    Measure measure_ = nullptr;
};
