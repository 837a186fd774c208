// Reading a locale's codeset from its name, and from the C library where the name says nothing.
#include "locale_name.h"

#include <string>

namespace {

// The codeset with case, '-' and '_' left out: "UTF-8" and "utf8" alike.
std::string folded(std::string_view codeset)
{
    std::string out;
    for (const char c : codeset) {
        if (c == '-' || c == '_')
            continue;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

} // namespace

TextEncoding codesetOfLocaleName(std::string_view name)
{
    const std::size_t dot = name.find('.');
    const std::string_view codeset = dot == std::string_view::npos ? name : name.substr(dot + 1);
    return codesetNamed(codeset.substr(0, codeset.find('@')));
}

TextEncoding codesetNamed(std::string_view codeset)
{
    const std::string key = folded(codeset);
    if (key == "utf8")
        return TextEncoding::utf8;
    if (key == "gbk" || key == "gb18030" || key == "gb2312" || key == "euccn")
        return TextEncoding::gbk;
    return TextEncoding::other;
}

std::string_view characterTypeLocaleName(const char* (*lookUp)(const char* variable))
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = lookUp(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

TextEncoding localeCodeset(std::string_view name, const char* loadedCodeset)
{
    const TextEncoding named = codesetOfLocaleName(name);
    if (named != TextEncoding::other || loadedCodeset == nullptr)
        return named;
    return codesetNamed(loadedCodeset);
}
