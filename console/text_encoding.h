// What text a terminal reads: one name for the locale's codeset, the line editor's characters and the converter's
// target.
#pragma once

// `other` is neither of the two the game knows: the game's bytes go out as
// stored, and a typed line's characters are its bytes. The converter takes
// `utf8` or `gbk` alone.
enum class TextEncoding : unsigned char { other, utf8, gbk };
