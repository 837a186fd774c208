// What a locale says the terminal reads: its name first, then the C library.
#pragma once

#include <string_view>

#include "console/text_encoding.h"

// The codeset part of a locale name: after the '.', before any '@' (the whole
// name when it has no '.'), compared without regard to case, '-' and '_'.
// "en_US.UTF-8", "xx_XX.utf8@mod" and a bare "UTF-8" read UTF-8; GBK, GB18030,
// GB2312 and EUC-CN read GBK; anything else, or no codeset, reads neither.
TextEncoding codesetOfLocaleName(std::string_view name);

// A codeset by itself, as the C library names a loaded locale's (nl_langinfo),
// compared the same way.
TextEncoding codesetNamed(std::string_view codeset);

// The name that decides the character type, as POSIX orders them: the first
// non-empty of LC_ALL, LC_CTYPE and LANG, read through `lookUp` (getenv);
// empty when none is set.
std::string_view characterTypeLocaleName(const char* (*lookUp)(const char* variable));

// What the terminal reads, for the locale that `name` (characterTypeLocaleName)
// names. Where the name says UTF-8 or the GBK family it decides, whatever the
// C library answers for it: some C libraries (musl) answer UTF-8 for every
// name. Otherwise the C library decides, through `loadedCodeset`, its codeset
// for the locale loaded (nl_langinfo): glibc's zh_CN is GB2312, the GBK
// family. A locale the C library cannot load (`loadedCodeset` null: a name
// passed on by ssh from another machine, a container with no locales) reads
// neither, and the terminal gets the stored bytes.
TextEncoding localeCodeset(std::string_view name, const char* loadedCodeset);
