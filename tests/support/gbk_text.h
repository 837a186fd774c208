// GBK text as the player reads it: through the game's own converter, at a chosen width.
#pragma once

#include <string>

#include "console/output/terminal_text.h"

inline std::string gbkToUtf8(const std::string& gbk, AmbiguousWidth width = AmbiguousWidth::wide)
{
    TerminalText converter;
    converter.setWidth(width);
    std::string out;
    converter.convert(gbk.data(), gbk.size(), out);
    converter.finish(out);
    return out;
}
