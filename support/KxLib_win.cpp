#include "support/KxLib.h"

#include <windows.h>

namespace {

std::wstring MapCase(std::wstring_view text, DWORD flag) {
    if (text.empty()) return {};
    int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flag, text.data(), static_cast<int>(text.size()), nullptr, 0,
                          nullptr, nullptr, 0);
    if (n <= 0) return std::wstring(text);
    std::wstring out(static_cast<size_t>(n), L'\0');
    LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flag, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                  nullptr, 0);
    return out;
}

} // namespace

std::wstring LowerCase(std::wstring_view text) { return MapCase(text, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING); }
std::wstring UpperCase(std::wstring_view text) { return MapCase(text, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING); }

int CompareTextLocale(std::wstring_view a, std::wstring_view b) {
    int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                            static_cast<int>(b.size()), nullptr, nullptr, 0);
    return r == 0 ? a.compare(b) : r - CSTR_EQUAL;
}
