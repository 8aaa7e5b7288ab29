/*
 * Splits a command line and turns one argument into a number, without allocating or calling a
 * library. FirstArgument runs the same scanner twice, once to step over the program name and once
 * to copy what follows; ToInt32OrZero then parses such text on its own. Zero stands for every
 * rejected number.
 */
#include "bringwindow/HandleArgument.h"

namespace bringwindow {

namespace {

bool IsBlank(wchar_t c) {
    return c != L'\0' && c <= L' ';
}

// Skips one argument by the same rules, writing it to out when out is given.
const wchar_t* TakeArgument(const wchar_t* p, wchar_t* out, int capacity, bool& fits) {
    bool quoted = false;
    int length = 0;
    fits = true;
    for (; *p != L'\0' && (quoted || !IsBlank(*p)); ++p) {
        if (*p == L'"') {
            quoted = !quoted;
            continue;
        }
        if (!out) continue;
        // One place is kept for the terminator: with capacity 4, "abc" fits and "abcd" does not.
        // The scan still goes on, so the returned pointer lies past the whole argument.
        if (length + 1 >= capacity) {
            fits = false;
            continue;
        }
        out[length++] = *p;
    }
    if (out && capacity > 0) out[fits ? length : 0] = L'\0';
    return p;
}

const wchar_t* SkipBlanks(const wchar_t* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

int DigitValue(wchar_t c, int base) {
    int value = -1;
    if (c >= L'0' && c <= L'9')
        value = c - L'0';
    else if (c >= L'a' && c <= L'f')
        value = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        value = c - L'A' + 10;
    // Letters count from 10 up, so in base 10 they are turned down here.
    return value < base ? value : -1;
}

} // namespace

bool FirstArgument(const wchar_t* commandLine, wchar_t* buffer, int capacity) {
    if (capacity <= 0) return false;
    buffer[0] = L'\0';
    if (!commandLine) return true;
    bool fits = true;
    const wchar_t* p = TakeArgument(SkipBlanks(commandLine), nullptr, 0, fits); // the program name
    // Overwrites fits, so only the second argument decides the result.
    TakeArgument(SkipBlanks(p), buffer, capacity, fits);
    return fits;
}

int32_t ToInt32OrZero(const wchar_t* text) {
    if (!text) return 0;
    const wchar_t* p = text;
    while (*p == L' ' || *p == L'\t') ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    int base = 10;
    if (*p == L'$') {
        base = 16;
        ++p;
    } else if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        base = 16;
        p += 2;
    }
    if (*p == L'\0') return 0;
    // The magnitude may reach 2^31 for a negative value; one more digit than that is out of range.
    const int64_t limit = negative ? int64_t(1) << 31 : (int64_t(1) << 31) - 1;
    int64_t value = 0;
    for (; *p != L'\0'; ++p) {
        int digit = DigitValue(*p, base);
        if (digit < 0) return 0;
        value = value * base + digit;
        // Checking after each digit keeps value small enough that the next multiplication cannot
        // overflow. "-2147483648" passes, while "0xFFFFFFFF" gives 0, not -1.
        if (value > limit) return 0;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace bringwindow
