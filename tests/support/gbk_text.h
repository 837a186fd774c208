// GBK text as the player reads it: through the game's own converter, at a chosen width.
#pragma once

#include <string>

#include "console/gbk_to_utf8.h"

inline std::string gbkToUtf8(const std::string& gbk, AmbiguousWidth width = AmbiguousWidth::wide)
{
    GbkToUtf8 converter;
    converter.setWidth(width);
    std::string out;
    converter.convert(gbk.data(), gbk.size(), out);
    converter.finish(out);
    return out;
}
