// Reading what a terminal reads from a locale's name and the C library's answer, and which variable names it.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "console/locale_name.h"

namespace {

TEST(LocaleName, CodesetFromTheName)
{
    const struct {
        const char* name;
        TextEncoding codeset;
    } cases[] = {
        {"en_US.UTF-8", TextEncoding::utf8},
        {"xx_XX.utf8@mod", TextEncoding::utf8},
        {"UTF-8", TextEncoding::utf8}, // a bare codeset, as some systems send it
        {"C.UTF-8", TextEncoding::utf8},
        {"de_DE.Utf_8", TextEncoding::utf8},
        {"zz_ZZ.GB18030", TextEncoding::gbk},
        {"zh_CN.gbk", TextEncoding::gbk},
        {"zh_CN.GB2312", TextEncoding::gbk},
        {"zh_CN.EUC-CN", TextEncoding::gbk},
        {"zh_CN.euccn@stroke", TextEncoding::gbk},
        {"zz_ZZ.ISO-8859-1", TextEncoding::other},
        {"zh_CN", TextEncoding::other}, // a language without a codeset says nothing
        {"en_US.UTF-16", TextEncoding::other},
        {"en_US.UTF-8x", TextEncoding::other},
        {"utf8.", TextEncoding::other}, // the codeset comes after the dot
        {"en_US@euro.UTF-8", TextEncoding::utf8},
        {"C", TextEncoding::other},
        {"", TextEncoding::other},
        {".", TextEncoding::other},
        {"@", TextEncoding::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codesetOfLocaleName(c.name), c.codeset) << '"' << c.name << '"';
}

// The name decides where it says UTF-8 or the GBK family, whatever the C
// library answers; otherwise the C library's codeset for the loaded locale;
// a locale it cannot load (null) reads neither.
TEST(LocaleName, TheNameThenTheCLibrary)
{
    const struct {
        const char* name;
        const char* loadedCodeset;
        TextEncoding codeset;
    } cases[] = {
        // musl answers UTF-8 for every name it is given.
        {"zh_CN.GBK", "UTF-8", TextEncoding::gbk},
        {"zz_ZZ.GB18030", "UTF-8", TextEncoding::gbk},
        {"zh_CN", "UTF-8", TextEncoding::utf8},
        {"xx_XX.UTF-8", "ASCII", TextEncoding::utf8},
        {"UTF-8", "UTF-8", TextEncoding::utf8},
        // glibc: the name and the codeset agree, or the name has none.
        {"zh_CN.GBK", "GBK", TextEncoding::gbk},
        {"zh_CN", "GB2312", TextEncoding::gbk}, // glibc's zh_CN, the GBK family
        {"en_US.UTF-8", "UTF-8", TextEncoding::utf8},
        {"C", "ANSI_X3.4-1968", TextEncoding::other},
        {"zz_ZZ.ISO-8859-1", "ISO-8859-1", TextEncoding::other},
        {"", "ANSI_X3.4-1968", TextEncoding::other},
        {"POSIX", "UTF-8", TextEncoding::utf8},            // a C library whose C locale is UTF-8
        {"zz_ZZ.ISO-8859-1", "UTF-8", TextEncoding::utf8}, // the name says neither: the C library decides
        // A locale the C library cannot load: the name alone.
        {"xx_XX.utf8@mod", nullptr, TextEncoding::utf8},
        {"zh_CN.euccn", nullptr, TextEncoding::gbk},
        {"zh_CN", nullptr, TextEncoding::other},
        {"zz_ZZ.ISO-8859-1", nullptr, TextEncoding::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localeCodeset(c.name, c.loadedCodeset), c.codeset)
            << '"' << c.name << "\", loaded as " << (c.loadedCodeset == nullptr ? "nothing" : c.loadedCodeset);
}

// The environment of one case, read through a plain function as getenv is.
const std::map<std::string, std::string>* environment = nullptr;

const char* lookUp(const char* variable)
{
    const auto found = environment->find(variable);
    return found == environment->end() ? nullptr : found->second.c_str();
}

TEST(LocaleName, TheFirstNonEmptyOfLcAllLcCtypeAndLang)
{
    const struct {
        std::map<std::string, std::string> variables;
        const char* name;
    } cases[] = {
        {{{"LANG", "xx_XX.UTF-8"}}, "xx_XX.UTF-8"},
        {{{"LC_CTYPE", "zz_ZZ.GB18030"}}, "zz_ZZ.GB18030"},
        {{{"LC_ALL", ""}, {"LC_CTYPE", "UTF-8"}, {"LANG", "C"}}, "UTF-8"},
        {{{"LC_ALL", "C"}, {"LANG", "xx_XX.UTF-8"}}, "C"},
        {{{"LC_CTYPE", "xx_XX.UTF-8"}, {"LANG", "zz_ZZ.GBK"}}, "xx_XX.UTF-8"},
        {{{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        environment = &c.variables;
        EXPECT_EQ(characterTypeLocaleName(lookUp), c.name);
    }
    environment = nullptr;
}

} // namespace
