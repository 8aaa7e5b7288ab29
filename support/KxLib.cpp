/*
 * Works on text by building new strings, so results stay valid after the caller's views are gone.
 * Numbers go through one template parser that reports failure as nullopt, and StrToIntDef turns
 * that into a fallback; the language loader reads its entry numbers this way. The program caption
 * and capability flags share one process-wide state without a lock, and until their setters run
 * the getters return an empty caption and all-false flags.
 */
#include "support/KxLib.h"

#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/Sites.h"

#include <limits>

namespace {

// The sibling product's web site; the menu command appends a page path to it.
constexpr std::wstring_view kSiblingProductSite = QUORVANT_SIBLING_SITE;
constexpr std::wstring_view kProductName = L"Quorvant";

struct UnitState {
    std::wstring programCaption;
    CapabilityFlags capabilities;
};

// A function-local static is built on first use, so the state exists even when another file's
// static initializer asks for it.
UnitState& Unit() {
    static UnitState state;
    return state;
}

// The unsigned cast keeps a negative value, possible where wchar_t is signed, from counting as a
// blank. U+00A0 and U+3000 are not trimmed.
bool IsTrimmed(wchar_t c) {
    return static_cast<uint32_t>(c) <= 0x20;
}

// Skips leading blanks only; a trailing blank makes the text fail. "$19" gives 25, "1049" gives
// 1049.
template <typename T> std::optional<T> ParseInteger(std::wstring_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == L' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) negative = s[i++] == L'-';
    int base = 10;
    if (i < s.size() && s[i] == L'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == L'0' && (s[i + 1] == L'x' || s[i + 1] == L'X')) {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == L'x' || s[i] == L'X')) {
        base = 16;
        ++i;
    }
    // Nothing left after sign and prefix, as in "", "-" or "$", is a failure, not zero.
    if (i >= s.size()) return std::nullopt;
    // Accumulate as a negative number so the minimum value fits.
    using U = std::make_unsigned_t<T>;
    // For 32 bits the limit is 2147483647, or 2147483648 after a minus sign.
    U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    // With this limit "$FFFFFFFF" becomes -1 as int32_t, while "$100000000" still fails.
    if (base == 16) limit = std::numeric_limits<U>::max(); // hex may spell the full bit pattern
    U value = 0;
    for (; i < s.size(); ++i) {
        wchar_t c = s[i];
        int digit = c >= L'0' && c <= L'9'                 ? c - L'0'
                    : base == 16 && c >= L'a' && c <= L'f' ? c - L'a' + 10
                    : base == 16 && c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                           : -1;
        if (digit < 0) return std::nullopt;
        // Tested before multiplying, so value cannot wrap. At 214748364 with limit 2147483647, a
        // next digit 7 passes (2147483640 / 10 = 214748364) and 8 fails (2147483639 / 10 =
        // 214748363).
        if (value > (limit - U(digit)) / U(base)) return std::nullopt;
        value = value * U(base) + U(digit);
    }
    T result = static_cast<T>(value);
    // Negating in the unsigned type avoids signed overflow for the minimum value.
    return negative ? static_cast<T>(U(0) - value) : result;
}

} // namespace

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
    std::wstring result(folder);
    // An empty folder also gets the backslash, giving "\name".
    if (result.empty() || result.back() != L'\\') result += L'\\';
    result += name;
    return result;
}

std::wstring TextBeforeDelimiter(std::wstring_view text, std::wstring_view delimiters) {
    for (wchar_t d : delimiters) {
        size_t pos = text.find(d);
        if (pos != std::wstring_view::npos) return std::wstring(text.substr(0, pos));
    }
    return std::wstring(text);
}

std::wstring TextAfter(std::wstring_view text, std::wstring_view sub) {
    size_t pos = text.find(sub);
    // An empty sub matches at position 0 and returns the whole text.
    if (text.empty() || pos == std::wstring_view::npos) return {};
    return std::wstring(text.substr(pos + sub.size()));
}

std::wstring Trim(std::wstring_view text) {
    return TrimRight(TrimLeft(text));
}

std::wstring TrimLeft(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsTrimmed(text[i])) ++i;
    return std::wstring(text.substr(i));
}

std::wstring TrimRight(std::wstring_view text) {
    size_t n = text.size();
    while (n > 0 && IsTrimmed(text[n - 1])) --n;
    return std::wstring(text.substr(0, n));
}

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to) {
    // An empty from would match at the same place forever.
    if (from.empty()) return std::wstring(text);
    std::wstring out;
    size_t start = 0, pos;
    while ((pos = text.find(from, start)) != std::wstring_view::npos) {
        out.append(text.substr(start, pos - start));
        out.append(to);
        // Continues behind the match and never rescans inserted text, so to may contain from.
        // "###" with from "##" yields one replacement and a "#".
        start = pos + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::wstring IntToStr(int64_t value) {
    return std::to_wstring(value);
}

std::optional<int32_t> TryStrToInt(std::wstring_view text) {
    return ParseInteger<int32_t>(text);
}
std::optional<int64_t> TryStrToInt64(std::wstring_view text) {
    return ParseInteger<int64_t>(text);
}

// A text that spells the fallback looks the same as a failure.
int32_t StrToIntDef(std::wstring_view text, int32_t fallback) {
    return TryStrToInt(text).value_or(fallback);
}

bool SameText(std::wstring_view a, std::wstring_view b) {
    return LowerCase(a) == LowerCase(b);
}

std::wstring EncodeUrlParam(std::wstring_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::wstring source(text);
    size_t lineBreak = source.find(L"\r\n");
    // Later line breaks are encoded as "%0D%0A".
    if (lineBreak != std::wstring::npos) source.replace(lineBreak, 2, L" ");
    std::wstring out;
    // Unsigned bytes keep b >> 4 within 0 to 15 as an index; U+00E9 becomes "%C3%A9".
    for (unsigned char b : WideToUtf8(source)) {
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
            b == '.' || b == '_') {
            out += static_cast<wchar_t>(b);
        } else if (b == ' ') {
            out += L'+';
        } else {
            out += L'%';
            out += static_cast<wchar_t>(kHex[b >> 4]);
            out += static_cast<wchar_t>(kHex[b & 15]);
        }
    }
    return out;
}

std::wstring SiblingProductUrl(std::wstring_view path) {
    return std::wstring(kSiblingProductSite) + std::wstring(path);
}

std::wstring TrimFileVersion(std::wstring_view version) {
    if (version.size() >= 2 && version.substr(version.size() - 2) == L".0") version.remove_suffix(2);
    return std::wstring(version);
}

std::wstring CaptionForVersion(std::wstring_view productVersion) {
    return std::wstring(kProductName) + L" " + std::wstring(productVersion);
}

const std::wstring& ProgramCaption() {
    return Unit().programCaption;
}
void SetProgramCaption(std::wstring caption) {
    Unit().programCaption = std::move(caption);
}

const CapabilityFlags& Capabilities() {
    return Unit().capabilities;
}
void SetCapabilities(const CapabilityFlags& flags) {
    Unit().capabilities = flags;
}

bool IsPackagedAppAt(std::wstring_view programFile, const std::wstring& programFolder) {
    // The path test comes first, so the disk is consulted only when it matches.
    return programFile.find(L"WindowsApps") != std::wstring_view::npos &&
           FileExists(JoinPath(programFolder, L"resources.pri"));
}

