#include "support/KxLanguages.h"

#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/KxLib.h"

#include <algorithm>

TKxLang Lang;
std::vector<TKxLangListItem> Languages;
int32_t CurrentLangId = 9;

namespace {

constexpr int32_t kListSeparatorId = 138;
constexpr int32_t kFollowingWordCaseId = 1002;

struct PluralRow {
    const wchar_t* code;
    const wchar_t* one;
    const wchar_t* few;
    const wchar_t* many;
};

// One, few and many forms (escaped so the source stays ASCII for every compiler):
//   ru: неделя недели недель; день дня дней; час часа часов; минута минуты минут; секунда секунды секунд
//   ua: тиждень тижні тижнів; день дні днів; година години годин; хвилина хвилини хвилин;
//       секунда секунди секунд
constexpr PluralRow kPluralRows[] = {
    {L"ru", L"\u043d\u0435\u0434\u0435\u043b\u044f", L"\u043d\u0435\u0434\u0435\u043b\u0438",
     L"\u043d\u0435\u0434\u0435\u043b\u044c"},
    {L"ru", L"\u0434\u0435\u043d\u044c", L"\u0434\u043d\u044f", L"\u0434\u043d\u0435\u0439"},
    {L"ru", L"\u0447\u0430\u0441", L"\u0447\u0430\u0441\u0430", L"\u0447\u0430\u0441\u043e\u0432"},
    {L"ru", L"\u043c\u0438\u043d\u0443\u0442\u0430", L"\u043c\u0438\u043d\u0443\u0442\u044b",
     L"\u043c\u0438\u043d\u0443\u0442"},
    {L"ru", L"\u0441\u0435\u043a\u0443\u043d\u0434\u0430", L"\u0441\u0435\u043a\u0443\u043d\u0434\u044b",
     L"\u0441\u0435\u043a\u0443\u043d\u0434"},
    {L"ua", L"\u0442\u0438\u0436\u0434\u0435\u043d\u044c", L"\u0442\u0438\u0436\u043d\u0456",
     L"\u0442\u0438\u0436\u043d\u0456\u0432"},
    {L"ua", L"\u0434\u0435\u043d\u044c", L"\u0434\u043d\u0456", L"\u0434\u043d\u0456\u0432"},
    {L"ua", L"\u0433\u043e\u0434\u0438\u043d\u0430", L"\u0433\u043e\u0434\u0438\u043d\u0438",
     L"\u0433\u043e\u0434\u0438\u043d"},
    {L"ua", L"\u0445\u0432\u0438\u043b\u0438\u043d\u0430", L"\u0445\u0432\u0438\u043b\u0438\u043d\u0438",
     L"\u0445\u0432\u0438\u043b\u0438\u043d"},
    {L"ua", L"\u0441\u0435\u043a\u0443\u043d\u0434\u0430", L"\u0441\u0435\u043a\u0443\u043d\u0434\u0438",
     L"\u0441\u0435\u043a\u0443\u043d\u0434"},
    // pl: tydzień tygodnie tygodni; dzień dni dni; godzina godziny godzin; minuta minuty minut;
    //     sekunda sekundy sekund
    {L"pl", L"tydzie\u0144", L"tygodnie", L"tygodni"},
    {L"pl", L"dzie\u0144", L"dni", L"dni"},
    {L"pl", L"godzina", L"godziny", L"godzin"},
    {L"pl", L"minuta", L"minuty", L"minut"},
    {L"pl", L"sekunda", L"sekundy", L"sekund"},
};

// Which form a count takes. Russian and Ukrainian: 1, 21, 101 the "one" form; 2-4, 22-24 "few";
// 5-20, 25-30, 111-114 "many". Polish: only 1 itself takes "one"; 2-4, 22-24 (not 12-14) "few";
// everything else "many".
const wchar_t* PluralForm(const PluralRow& row, uint64_t magnitude) {
    uint64_t r = magnitude % 100, d = magnitude % 10;
    if (std::wstring_view(row.code) == L"pl") {
        if (magnitude == 1) return row.one;
        return d >= 2 && d <= 4 && !(r >= 12 && r <= 14) ? row.few : row.many;
    }
    return r == 0 || (r >= 5 && r <= 20) ? row.many : d == 1 ? row.one : d >= 2 && d <= 4 ? row.few : row.many;
}

constexpr wchar_t kFullWidthColon = L'\uff1a';

bool EndsWith(std::wstring_view text, std::wstring_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Language codes come from file names, which Windows compares without regard to case.
bool SameAsciiText(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] >= L'A' && a[i] <= L'Z' ? a[i] + 32 : a[i];
        wchar_t y = b[i] >= L'A' && b[i] <= L'Z' ? b[i] + 32 : b[i];
        if (x != y) return false;
    }
    return true;
}

std::wstring WithoutQuotes(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'"'), text.end());
    return text;
}

// Lines of raw bytes, split at CR LF, a lone CR or a lone LF.
template <class Visit> void ForEachByteLine(std::string_view bytes, Visit visit) {
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
        if (i == bytes.size() && start == i) break;
        if (!visit(bytes.substr(start, i - start))) return;
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
}

} // namespace

// ---- loading

namespace {

std::wstring CapitalizedWord(std::wstring_view word) {
    return word.empty() ? std::wstring() : UpperCase(word.substr(0, 1)) + LowerCase(word.substr(1));
}

// The bytes of a language file; nullopt when it cannot be read. A file above the size limit is
// skipped (logged with DEBUG): every text of every language fits in a small fraction of it, and a
// damaged or hostile file of hundreds of megabytes would cost gigabytes while it is decoded.
struct LanguageFileBytes {
    bool skipped = false;
    std::optional<std::string> bytes;
};
LanguageFileBytes ReadLanguageFile(const std::wstring& path) {
    std::optional<uint64_t> size = FileSize(path);
    if (size && *size > kMaxLanguageFileBytes) {
        WriteLog(L"Language file skipped: \"" + path + L"\" holds " + std::to_wstring(*size) + L" bytes");
        return {true, std::nullopt};
    }
    return {false, ReadFileBytes(path)};
}

} // namespace

void TKxLang::Load(const std::wstring& code) {
    Load(code, LangsFolder());
}

void TKxLang::Load(const std::wstring& code, const std::wstring& langsFolder) {
    if (SameAsciiText(code, L"en"))
        Items.clear();
    else
        Load(L"en", langsFolder);
    Code = code;
    IsCjk = CodeIs(L"cn") || CodeIs(L"tw") || CodeIs(L"jp");
    std::wstring path = JoinPath(langsFolder, code + L".txt");
    if (!FileExists(path)) return;
    LanguageFileBytes file = ReadLanguageFile(path);
    if (file.skipped) return;
    if (!file.bytes) throw AppError(L" The language file \"" + path + L"\" cannot be read.");
    LayOver(DecodeText(*file.bytes).text);
}

void TKxLang::LayOver(std::wstring_view fileText) {
    std::wstring pending;
    auto flush = [&] {
        // A short piece stays pending, so the next line joins it (and usually spoils that entry).
        if (pending.size() < 5) return;
        int32_t id = StrToIntDef(std::wstring_view(pending).substr(0, 4), -1);
        if (id != -1) {
            std::wstring text = ReplaceAll(std::wstring_view(pending).substr(5), L"##", L"\r\n");
            SetText(id, id == kListSeparatorId ? WithoutQuotes(std::move(text)) : std::move(text));
        }
        pending.clear();
    };
    std::vector<std::wstring> lines = SplitLines(fileText);
    for (size_t index = 0; index < lines.size(); ++index) {
        std::wstring_view line = lines[index];
        // The header line loses its first three characters; a header written ";;;;..." stays a comment.
        if (index == 0) line.remove_prefix(std::min<size_t>(3, line.size()));
        if (!line.empty() && line[0] == L';') continue;
        if (TrimRight(line).empty()) continue;
        if (line.size() >= 5 && line[4] == L'=') flush();
        pending += line;
    }
    flush();
}

// ---- cached words

void TKxLang::Refresh() {
    NumberSpace = IsCjk || CodeIs(L"ko") ? L"" : L" ";
    WordSpace = IsCjk ? L"" : L" ";
    NoneText = GetText(14, L"(None)");
    CopyText = GetText(6, L"Copy");
    TimerText = GetText(58, L"Timer");
    DeleteTimerQuestion = GetText(74, L"Do you want to delete timer \u201c%1\u201d?");
    // The unit words are lower-cased, as in "10 seconds"; German writes every noun with its
    // capital ("10 Sekunden"), and its abbreviation too ("10 Min.").
    const bool capitalNouns = CodeIs(L"de");
    auto unit = [&](int32_t id, std::wstring_view fallback) {
        std::wstring word = GetText(id, fallback);
        return capitalNouns ? word : LowerCase(word);
    };
    DayWord = unit(79, L"day");
    DaysWord = unit(85, L"days");
    MinuteWord = unit(81, L"minute");
    MinutesWord = unit(87, L"minutes");
    SecondWord = unit(82, L"second");
    SecondsWord = unit(88, L"seconds");
    HourWord = unit(80, L"hour");
    HoursWord = unit(86, L"hours");
    OverdueWord = LowerCase(GetText(167, L"Overdue"));
    // "min." unless the language's abbreviation is the whole word (as in Japanese).
    MinAbbrev = capitalNouns ? CapitalizedWord(GetText(94, L"min")) : LowerCase(GetText(94, L"min"));
    if (MinAbbrev != MinuteWord) MinAbbrev += L".";
    ListSeparator = WithoutQuotes(GetText(kListSeparatorId, L", "));
    LowerCaseFollowingWords = GetText(kFollowingWordCaseId) == L"lower";

    if (SoundCatalogue)
        SoundNames = SoundCatalogue->BuildSoundCatalogue(*this);
    else
        SoundNames = {TKxLangSoundName{L"", NoneText}};

    // A form that fails to re-translate must not stop the language switch itself.
    if (Forms) {
        try {
            Forms->ApplyLanguageToForms();
        } catch (...) {
        }
    }
}

// ---- lookup

int TKxLang::IndexOfId(int32_t id) const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Id == id) return static_cast<int>(i);
    return -1;
}

std::wstring TKxLang::GetText(int32_t id, std::wstring_view fallback) const {
    int i = IndexOfId(id);
    return i >= 0 ? Items[i].Text : std::wstring(fallback);
}

void TKxLang::SetText(int32_t id, std::wstring text) {
    int i = IndexOfId(id);
    if (i >= 0)
        Items[i].Text = std::move(text);
    else
        Items.push_back({id, std::move(text)});
}

std::wstring TKxLang::FormatText(std::wstring_view text, std::initializer_list<std::wstring_view> values) const {
    std::wstring result(text);
    int n = 0;
    for (std::wstring_view value : values) result = ReplaceAll(result, L"%" + std::to_wstring(++n), value);
    return result;
}

std::wstring TKxLang::CountText(int64_t n, std::wstring_view singular, std::wstring_view plural) const {
    std::wstring number = std::to_wstring(n);
    if (n == 1) return NumberWithUnit(n, singular);
    for (const PluralRow& row : kPluralRows) {
        if (!CodeIs(row.code) || singular != row.one) continue;
        // The form depends on the magnitude; a negative count reads like its absolute value.
        uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
        return number + L" " + PluralForm(row, magnitude);
    }
    return NumberWithUnit(n, plural);
}

// ---- composed captions

std::wstring TKxLang::NumberWithUnit(int64_t n, std::wstring_view unit) const {
    return std::to_wstring(n) + NumberSpace + std::wstring(unit);
}

std::wstring TKxLang::JoinWords(std::wstring_view first, std::wstring_view second) const {
    return std::wstring(first) + WordSpace + std::wstring(second);
}

std::wstring TKxLang::WithParentheses(std::wstring_view text, std::wstring_view inside) const {
    // Chinese writes its parentheses full-width, as its own texts do (texts 14 and 181); the Japanese
    // and Korean texts use the half-width ones.
    const bool fullWidth = CodeIs(L"cn") || CodeIs(L"tw");
    return std::wstring(text) + WordSpace + (fullWidth ? L"\uff08" : L"(") + std::wstring(inside) +
           (fullWidth ? L"\uff09" : L")");
}

std::wstring TKxLang::WithHeading(std::wstring_view heading, std::wstring_view rest) const {
    // Other languages keep the plain ": " (also French, whose label colon is " :").
    return std::wstring(heading) + (IsCjk ? std::wstring(1, kFullWidthColon) : std::wstring(L": ")) +
           std::wstring(rest);
}

std::wstring TKxLang::FollowingWord(std::wstring_view text) const {
    // Only the first letter, and not in a word whose second letter is a capital too: an abbreviation
    // such as "URL".
    const bool abbreviation = text.size() > 1 && LowerCase(text.substr(1, 1)) != text.substr(1, 1);
    if (!LowerCaseFollowingWords || text.empty() || abbreviation) return std::wstring(text);
    return LowerCase(text.substr(0, 1)) + std::wstring(text.substr(1));
}

// ---- colons

std::wstring TKxLang::Colon() const {
    if (IsCjk) return std::wstring(1, kFullWidthColon);
    return CodeIs(L"fr") ? L" :" : L":";
}

std::wstring TKxLang::TextWithColon(int32_t id, std::wstring_view fallback) const {
    std::wstring text = GetText(id, fallback);
    if (!text.empty() && text.back() != L':' && text.back() != kFullWidthColon) text += Colon();
    return text;
}

std::wstring TKxLang::StripColon(std::wstring_view text) const {
    if (CodeIs(L"fr") && EndsWith(text, L" :")) return std::wstring(text.substr(0, text.size() - 2));
    if (!text.empty() && (text.back() == L':' || text.back() == kFullWidthColon))
        return std::wstring(text.substr(0, text.size() - 1));
    return std::wstring(text);
}

// ---- web addresses and script rules

std::wstring TKxLang::UrlLanguageCode() const {
    std::wstring id = GetText(1001, L"$09");
    return UpperCase(id.empty() ? id : id.substr(1));
}

std::wstring TKxLang::UrlLanguageParam(bool withStoreFlag) const {
    std::wstring code = UrlLanguageCode();
    std::wstring result = code == L"09" ? L"" : L"?hlang=" + code;
    if (withStoreFlag && StoreEdition) result += result.empty() ? L"?app" : L"&app";
    return result;
}

bool TKxLang::NeedsManualHotkeys() const {
    // Arabic, Chinese, Hebrew, Japanese, Korean: automatic accelerator letters do not fit these scripts.
    switch (CurrentLangId & 0xFF) {
    case 1:
    case 4:
    case 13:
    case 17:
    case 18:
        return true;
    default:
        return false;
    }
}

bool TKxLang::CodeIs(std::wstring_view code) const {
    return SameAsciiText(Code, code);
}

// ---- the list of language files

TKxLangFileInfo ScanLanguageBytes(std::string_view bytes) {
    std::string_view name, id;
    ForEachByteLine(bytes, [&](std::string_view line) {
        // A later line counts until both values have been seen.
        if (line.substr(0, 5) == "1000=") name = line.substr(5);
        if (line.substr(0, 5) == "1001=") id = line.substr(5);
        return name.empty() || id.empty();
    });
    TKxLangFileInfo info;
    info.Name = Utf8ToWide(name);
    // The identifier is plain ASCII ("$19", "1049"); any other byte makes it not a number.
    std::wstring wideId(id.begin(), id.end());
    for (wchar_t& c : wideId) c = static_cast<unsigned char>(c) < 0x80 ? c : L'?';
    info.LangId = StrToIntDef(wideId, 0);
    return info;
}

std::vector<TKxLangListItem> ScanLanguageFolder(const std::wstring& folder) {
    struct Found {
        std::wstring file, code;
    };
    std::vector<Found> found;
    for (std::wstring& file : FindFiles(folder, L"*.txt")) {
        // The pattern can also match longer extensions through short names ("a.txt~"): keep ".txt" only.
        if (file.size() < 4 || !SameAsciiText(std::wstring_view(file).substr(file.size() - 4), L".txt")) continue;
        std::wstring code = file.substr(0, file.size() - 4);
        found.push_back({std::move(file), std::move(code)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return CompareTextLocale(a.code, b.code) < 0; });
    std::vector<TKxLangListItem> list;
    for (Found& f : found) {
        if (f.code.empty()) continue;
        std::optional<std::string> bytes = ReadLanguageFile(JoinPath(folder, f.file)).bytes;
        if (!bytes) continue; // unreadable now, or too large: not offered
        TKxLangFileInfo info = ScanLanguageBytes(*bytes);
        if (info.Name.empty() || info.LangId == 0) continue;
        list.push_back({std::move(f.code), info.LangId, std::move(info.Name)});
    }
    return list;
}

int FindLanguageIn(const std::vector<TKxLangListItem>& list, int32_t& langId) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].LangId == langId) return static_cast<int>(i);
    int32_t primary = langId & 0xFF;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].LangId == primary) {
            langId = primary;
            return static_cast<int>(i);
        }
    }
    return -1;
}

int32_t NormalizeSystemLangId(int32_t systemLangId) {
    return (systemLangId & 0xFF) == 9 ? 9 : systemLangId;
}

std::wstring LangsFolder() {
    return JoinPath(ProgramFolder(), L"Langs");
}

void ScanLanguages() {
    Languages = ScanLanguageFolder(LangsFolder());
}

int FindLanguage() {
    return FindLanguageIn(Languages, CurrentLangId);
}

void InitLanguages() {
    ScanLanguages();
    CurrentLangId = NormalizeSystemLangId(SystemUiLanguage());
}
