// Native stand-ins for the locale services Windows provides.
#include "support/KxLib.h"

#include <locale>

namespace {

const std::ctype<wchar_t>& Ctype() {
    static const std::locale locale = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (...) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

} // namespace

std::wstring LowerCase(std::wstring_view text) {
    std::wstring out(text);
    Ctype().tolower(out.data(), out.data() + out.size());
    return out;
}

std::wstring UpperCase(std::wstring_view text) {
    std::wstring out(text);
    Ctype().toupper(out.data(), out.data() + out.size());
    return out;
}

int CompareTextLocale(std::wstring_view a, std::wstring_view b) { return LowerCase(a).compare(LowerCase(b)); }
