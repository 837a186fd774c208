// The width answer's meaning, decided once for every platform.
#include "width_answer.h"

AmbiguousWidth frameWidth(int columnsMoved)
{
    // Any move other than two columns, even none, counts as narrow.
    return columnsMoved == 2 ? AmbiguousWidth::wide : AmbiguousWidth::narrow;
}

void takeWidthAnswer(ScreenBuffer& screen, TextEncoding text, AmbiguousWidth width)
{
    // Outside UTF-8 a wide answer changes nothing on the screen.
    if (text == TextEncoding::utf8) {
        screen.setWidth(width);
    } else if (width == AmbiguousWidth::narrow) {
        screen.convertTo(TextEncoding::gbk);
        screen.setWidth(AmbiguousWidth::narrow);
    }
}
