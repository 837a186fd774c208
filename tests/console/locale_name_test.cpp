// Reading what a terminal reads from a locale's name, and which variable names it.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "console/locale_name.h"

namespace {

TEST(LocaleName, CodesetFromTheName)
{
    const struct {
        const char* name;
        LocaleCodeset codeset;
    } cases[] = {
        {"en_US.UTF-8", LocaleCodeset::utf8},
        {"xx_XX.utf8@mod", LocaleCodeset::utf8},
        {"UTF-8", LocaleCodeset::utf8}, // a bare codeset, as some systems send it
        {"C.UTF-8", LocaleCodeset::utf8},
        {"de_DE.Utf_8", LocaleCodeset::utf8},
        {"zz_ZZ.GB18030", LocaleCodeset::gbk},
        {"zh_CN.gbk", LocaleCodeset::gbk},
        {"zh_CN.GB2312", LocaleCodeset::gbk},
        {"zh_CN.EUC-CN", LocaleCodeset::gbk},
        {"zh_CN.euccn@stroke", LocaleCodeset::gbk},
        {"zz_ZZ.ISO-8859-1", LocaleCodeset::other},
        {"zh_CN", LocaleCodeset::other}, // a language without a codeset says nothing
        {"en_US.UTF-16", LocaleCodeset::other},
        {"en_US.UTF-8x", LocaleCodeset::other},
        {"utf8.", LocaleCodeset::other}, // the codeset comes after the dot
        {"en_US@euro.UTF-8", LocaleCodeset::utf8},
        {"C", LocaleCodeset::other},
        {"", LocaleCodeset::other},
        {".", LocaleCodeset::other},
        {"@", LocaleCodeset::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codesetOfLocaleName(c.name), c.codeset) << '"' << c.name << '"';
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
