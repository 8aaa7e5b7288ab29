// Native stand-ins for the locale and clock services Windows provides.
#include "support/KxLib.h"

#include <chrono>
#include <ctime>
#include <locale>

namespace {

// The locale is static because the returned facet belongs to it. Where "C.UTF-8" is not installed
// the constructor throws, and the classic locale takes over.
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

// Maps character by character, so the length never changes.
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

// Only the sign of the result counts; texts differing just in case give 0.
int CompareTextLocale(std::wstring_view a, std::wstring_view b) {
    return LowerCase(a).compare(LowerCase(b));
}

std::wstring LogTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The remainder within the second: 1700000000123 ms since the epoch gives 123.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    wchar_t date[32];
    std::wcsftime(date, std::size(date), L"%d.%m.%Y", &local);
    return std::wstring(date) + L" " + LogTimeText(local.tm_hour, local.tm_min, local.tm_sec, ms);
}
