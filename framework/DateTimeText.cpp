#include "framework/DateTimeText.h"

#include "support/KxLib.h"

#include <vector>

namespace fw {

namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::wstring Padded(int value, size_t width) {
    std::wstring s = std::to_wstring(value);
    while (s.size() < width) s.insert(s.begin(), L'0');
    return s;
}

// Walks a pattern, calling field(letter, count) for runs of pattern letters and literal(text,
// quoted) for the rest.
template <class Field, class Literal> void WalkPattern(const std::wstring& pattern, Field field, Literal literal) {
    for (size_t i = 0; i < pattern.size();) {
        wchar_t c = pattern[i];
        if (c == L'\'') {
            size_t end = pattern.find(L'\'', i + 1);
            if (end == std::wstring::npos) end = pattern.size();
            literal(pattern.substr(i + 1, end - i - 1), true);
            i = end + 1;
            continue;
        }
        if (std::wstring(L"dMyHhmstg").find(c) != std::wstring::npos) {
            size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            field(c, j - i);
            i = j;
            continue;
        }
        literal(std::wstring(1, c), false);
        ++i;
    }
}

} // namespace

bool IsValidDateTime(const DateTime& v) {
    return v.year >= 1 && v.year <= 9999 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
           v.day <= DaysInMonth(v.year, v.month) && v.hour >= 0 && v.hour <= 23 && v.minute >= 0 && v.minute <= 59 &&
           v.second >= 0 && v.second <= 59;
}

std::wstring NumericDatePattern(const std::wstring& localePattern) {
    std::wstring out;
    bool anyField = false;
    std::wstring pending; // literal text since the last field kept
    bool pendingQuoted = false;
    WalkPattern(
        localePattern,
        [&](wchar_t c, size_t n) {
            if ((c == L'd' && n >= 3) || c == L'g') {
                // Day names and eras cannot be typed back: they go with the separator before them.
                if (!anyField) pending.clear();
                return;
            }
            if (anyField) out += pending;
            pending.clear();
            pendingQuoted = false;
            if (c == L'M' && n >= 3) n = 2;
            if (c == L'y' && n == 3) n = 4;
            out += std::wstring(n, c);
            anyField = true;
        },
        [&](const std::wstring& text, bool quoted) {
            pending += text;
            pendingQuoted = pendingQuoted || quoted;
        });
    // A quoted word after the last field (the "日" of Japanese dates) is part of the date.
    if (anyField && pendingQuoted) out += Trim(pending);
    return out.empty() ? L"dd.MM.yyyy" : out;
}

std::wstring FormatDateTimeText(const DateTime& v, const std::wstring& datePattern, const std::wstring& timePattern,
                                const std::wstring& am, const std::wstring& pm) {
    std::wstring out;
    auto field = [&](wchar_t c, size_t n) {
        switch (c) {
        case L'd':
            out += Padded(v.day, n >= 2 ? 2 : 1);
            break;
        case L'M':
            out += Padded(v.month, n >= 2 ? 2 : 1);
            break;
        case L'y':
            out += n <= 2 ? Padded(v.year % 100, n == 2 ? 2 : 1) : Padded(v.year, 4);
            break;
        case L'H':
            out += Padded(v.hour, n >= 2 ? 2 : 1);
            break;
        case L'h':
            out += Padded(v.hour % 12 == 0 ? 12 : v.hour % 12, n >= 2 ? 2 : 1);
            break;
        case L'm':
            out += Padded(v.minute, n >= 2 ? 2 : 1);
            break;
        case L's':
            out += Padded(v.second, n >= 2 ? 2 : 1);
            break;
        case L't': {
            const std::wstring& d = v.hour < 12 ? am : pm;
            out += n == 1 ? d.substr(0, 1) : d;
            break;
        }
        default:
            break;
        }
    };
    auto literal = [&](const std::wstring& text, bool) { out += text; };
    WalkPattern(datePattern, field, literal);
    out += L' ';
    WalkPattern(timePattern, field, literal);
    return Trim(out);
}

std::optional<DateTime> ParseDateTimeText(const std::wstring& text, const std::wstring& datePattern,
                                          const std::wstring& am, const std::wstring& pm) {
    // The order of day, month and year in the pattern.
    std::wstring order;
    WalkPattern(
        datePattern,
        [&](wchar_t c, size_t n) {
            if ((c == L'd' && n <= 2) || c == L'M' || c == L'y')
                if (order.find(c) == std::wstring::npos) order += c;
        },
        [](const std::wstring&, bool) {});
    if (order.size() != 3) order = L"dMy";

    std::vector<std::wstring> numbers;
    std::wstring letters;
    std::wstring current;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            current += c;
            continue;
        }
        if (!current.empty()) numbers.push_back(current), current.clear();
        if (c != L' ') letters += c;
    }
    if (!current.empty()) numbers.push_back(current);
    if (numbers.size() != 3 && numbers.size() != 5 && numbers.size() != 6) return std::nullopt;
    for (const auto& n : numbers)
        if (n.size() > 4) return std::nullopt;

    DateTime v;
    for (size_t i = 0; i < 3; ++i) {
        int value = std::stoi(numbers[i]);
        switch (order[i]) {
        case L'd':
            v.day = value;
            break;
        case L'M':
            v.month = value;
            break;
        default:
            v.year = numbers[i].size() <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value;
            break;
        }
    }
    if (numbers.size() >= 5) {
        v.hour = std::stoi(numbers[3]);
        v.minute = std::stoi(numbers[4]);
        v.second = numbers.size() == 6 ? std::stoi(numbers[5]) : 0;
        std::wstring lower = LowerCase(letters);
        bool isPm = !pm.empty() && lower.find(LowerCase(pm)) != std::wstring::npos;
        bool isAm = !am.empty() && lower.find(LowerCase(am)) != std::wstring::npos;
        if (isPm || isAm) {
            if (v.hour < 1 || v.hour > 12) return std::nullopt;
            if (isPm && v.hour < 12) v.hour += 12;
            if (isAm && v.hour == 12) v.hour = 0;
        }
    }
    if (!IsValidDateTime(v)) return std::nullopt;
    return v;
}

} // namespace fw
