/*
 * Turns timer records into single text lines and back. The reading side slices a line by 1-based
 * columns or by tag pairs and gives a damaged field a fallback, so ParseTimerLine yields a record
 * from any text. The writing side, FormatTimerLine, appends fields in strict column order and
 * neutralises tag texts, because readers take the first tag they find. Readers called without a
 * format use the one held in activeFormat, so SetLineFormat has to run before lines of the other
 * format are read. ReadsAsTimerLine is the separate test of whether a text is a timer line at all.
 */
#include "core/TimerRecord.h"

#include "core/TimeMath.h"
#include "support/KxLib.h"

#include <array>
#include <optional>

namespace {

// The readers' default argument is LineFormat(), evaluated at each call, so a change here affects
// the next read but not a format already passed on.
TLineFormat activeFormat = kLineFormat2;

// Flag offsets from the flag base; format 1 and format 2 share this layout.
enum FlagOffset {
    // A flag's column is FlagBase plus its offset: the metronome (11) sits in column 17 + 11 = 28
    // of format 1 and 35 + 11 = 46 of format 2.
    kEnabled = 0,
    kSnooze,
    kWakeUp,
    kMonitorOn,
    kSoundLoop,
    kVolumeOn,
    kVolumeLevel,
    // The jump from 6 to 9 leaves the volume level its three columns, 41-43 in format 2.
    kOnZeroOccurs = 9,
    kShowMessage,
    kMetronome
};

// Format 1 columns.
constexpr int kF1TimeLast = 10, kF1CountFirst = 11, kF1CountLast = 16;
// Bounds are 1-based and inclusive: 300 columns for the label, 500 for the sound, 100 for the
// window.
constexpr int kF1LabelFirst = 33, kF1LabelLast = 332, kF1SoundFirst = 333, kF1SoundLast = 832;
constexpr int kF1WindowFirst = 833, kF1WindowLast = 932;
// Format 2 columns.
constexpr int kF2CountFirst = 15, kF2CountLast = 24, kF2RemainingFirst = 25, kF2RemainingLast = 34;

constexpr std::array<std::wstring_view, 6> kTags = {kLabelTag,    kLabelEndTag, kSoundTag,
                                                    kSoundEndTag, kWindowTag,   kWindowEndTag};
constexpr wchar_t kNeutralLessThan = L'\xFF1C';

// The readers work on views into the line, so reading a number or a flag allocates nothing.
std::wstring_view Columns(std::wstring_view text, int first, int last) {
    // Clamping both ends keeps substr from throwing. For a 28-character line, columns 25-34 give
    // the four characters 25-28, and columns 35-40 give an empty view.
    if (first < 1) first = 1;
    if (last > static_cast<int>(text.size())) last = static_cast<int>(text.size());
    if (last < first) return {};
    return text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

bool IsBlank(wchar_t c) {
    // Every control character counts as blank along with the space, so tabs, CR and LF are trimmed
    // too; a no-break space (0xA0) is not.
    return static_cast<uint32_t>(c) <= 0x20;
}

std::wstring_view TrimView(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal integer with an optional sign and surrounding blanks; nothing else is a number here
// (no hexadecimal, unlike TryStrToInt).
std::optional<int64_t> ParseDecimal(std::wstring_view text) {
    // The blanks go before the sign is looked for, so "  -5" is -5, while "- 5" fails in the digit
    // loop on the blank after the sign.
    text = TrimView(text);
    bool negative = false;
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Leading zeros are dropped before the length test so they do not use up the 18 digits. The
    // last character always stays: "0000" becomes "0", not an empty text.
    size_t zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == L'0') ++zeros;
    text.remove_prefix(zeros);
    if (text.size() > 18) return std::nullopt; // 18 digits always fit in int64
    int64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    return negative ? -value : value;
}

std::optional<int32_t> ParseInt32(std::wstring_view text) {
    auto value = ParseDecimal(text);
    // The range is checked on the 64-bit value before narrowing: "3000000000" gives no value
    // instead of a wrapped one.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*value);
}

// The character at a 1-based column, or 0 when the line is shorter.
wchar_t CharAt(std::wstring_view line, int column) {
    return column >= 1 && column <= static_cast<int>(line.size()) ? line[static_cast<size_t>(column - 1)] : 0;
}

// Unless "0": a line too short to hold the column reads the flag as set.
bool FlagSetUnlessZero(std::wstring_view line, int column) {
    // A blank or any other character also reads as set.
    return CharAt(line, column) != L'0';
}

// The result points into line and is only valid while that text lives; callers that keep it copy
// it into a string.
std::wstring_view TagView(std::wstring_view line, std::wstring_view openTag, std::wstring_view closeTag) {
    size_t open = line.find(openTag);
    size_t close = line.find(closeTag);
    if (open == std::wstring_view::npos || close == std::wstring_view::npos) return {};
    size_t start = open + openTag.size();
    // The close tag must lie at or after the end of the open tag; otherwise the length below would
    // wrap around to a huge unsigned number.
    if (close < start) return {};
    return line.substr(start, close - start);
}

// The date and the time fall back separately. "20240315093000" gives 15 March 2024, 09:30:00; with
// minute 75 the whole time is dropped, hour included, and the result is midnight of that same
// date.
DateTime ReadAlarmTimeFormat2(std::wstring_view line) {
    std::wstring_view field = Columns(line, 1, 14);
    auto part = [&](int first, int last) { return ParseInt32(Columns(field, first, last)); };

    std::optional<DateTime> date;
    auto year = part(1, 4), month = part(5, 6), day = part(7, 8);
    if (year && month && day) date = DateTime::FromParts(*year, *month, *day);
    // DateOnly drops the current time of day, so a valid time can still be added to today's date.
    DateTime result = date ? *date : NowSeconds().DateOnly();

    auto hour = part(9, 10), minute = part(11, 12), second = part(13, 14);
    if (hour && minute && second && *hour >= 0 && *hour <= 23 && *minute >= 0 && *minute <= 59 && *second >= 0 &&
        *second <= 59)
        result = result.AddMilliseconds(*hour * DateTime::kMsPerHour + *minute * DateTime::kMsPerMinute +
                                        *second * DateTime::kMsPerSecond);
    return result;
}

// Unlike format 2, the fallback here is the current moment with its time of day, because one
// number carries both date and time.
DateTime ReadAlarmTimeFormat1(std::wstring_view line) {
    // A count outside the four-digit years cannot be a real moment; it reads like a damaged one.
    if (auto seconds = ParseDecimal(Columns(line, 1, kF1TimeLast)))
        if (auto moment = DateTimeFromSecondsSince1950(*seconds)) return *moment;
    return NowSeconds();
}

// Fills from the right, so 7 at width 2 becomes "07" and higher digits that do not fit are lost.
// The value must not be negative, and the width may be at most 8, the size of the buffer.
void AppendDigits(std::wstring& out, int value, int width) {
    wchar_t digits[8];
    for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<wchar_t>(L'0' + value % 10);
    out.append(digits, static_cast<size_t>(width));
}

// Decimal text without the C library's formatted output, which is slow on every platform.
std::wstring Decimal(int64_t value) {
    wchar_t digits[24];
    size_t n = sizeof digits / sizeof digits[0];
    // Negating as unsigned also works for the smallest int64, whose positive counterpart does not
    // fit in int64_t.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The body runs once even for zero, so 0 becomes "0" and not an empty text.
    do {
        digits[--n] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) digits[--n] = L'-';
    return std::wstring(digits + n, sizeof digits / sizeof digits[0] - n);
}

void AppendFlag(std::wstring& out, bool flag) {
    out += flag ? L'1' : L'0';
}

void AppendTagged(std::wstring& out, std::wstring_view openTag, std::wstring_view text, std::wstring_view closeTag) {
    out += openTag;
    out += NeutralizeTagTexts(text);
    out += closeTag;
}

// The tag that starts at text[i], if any.
bool TagStartsAt(std::wstring_view text, size_t i) {
    // Almost every character is turned away here without comparing tags. The index must lie inside
    // the text.
    if (text[i] != L'<') return false;
    for (std::wstring_view tag : kTags)
        if (text.substr(i, tag.size()) == tag) return true;
    return false;
}

} // namespace

const TLineFormat& LineFormat() {
    return activeFormat;
}
void SetLineFormat(const TLineFormat& format) {
    activeFormat = format;
}

DateTime ReadAlarmTime(std::wstring_view line, const TLineFormat& format) {
    // Every format number other than 1 is read as format 2, here and in the other readers.
    return format.Format == 1 ? ReadAlarmTimeFormat1(line) : ReadAlarmTimeFormat2(line);
}

int32_t ReadCountdownSeconds(std::wstring_view line, const TLineFormat& format) {
    std::wstring_view field =
        format.Format == 1 ? Columns(line, kF1CountFirst, kF1CountLast) : Columns(line, kF2CountFirst, kF2CountLast);
    // An unreadable count turns the timer into a date-time timer, since -1 is the mark that
    // IsDateTimeTimer tests.
    return ParseInt32(field).value_or(kDateTimeTimer);
}

int32_t ReadRemainingSeconds(std::wstring_view line, const TLineFormat& format) {
    // Format 1 had one count for both.
    if (format.Format == 1) return ReadCountdownSeconds(line, format);
    return ParseInt32(Columns(line, kF2RemainingFirst, kF2RemainingLast)).value_or(0);
}

bool ReadEnabled(std::wstring_view line, const TLineFormat& f) {
    return FlagSetUnlessZero(line, f.FlagBase + kEnabled);
}
bool ReadSnooze(std::wstring_view line, const TLineFormat& f) {
    return FlagSetUnlessZero(line, f.FlagBase + kSnooze);
}
bool ReadWakeUp(std::wstring_view line, const TLineFormat& f) {
    return FlagSetUnlessZero(line, f.FlagBase + kWakeUp);
}
bool ReadMonitorOn(std::wstring_view line, const TLineFormat& f) {
    return FlagSetUnlessZero(line, f.FlagBase + kMonitorOn);
}
bool ReadSoundLoop(std::wstring_view line, const TLineFormat& f) {
    return FlagSetUnlessZero(line, f.FlagBase + kSoundLoop);
}
bool ReadVolumeOn(std::wstring_view line, const TLineFormat& f) {
    return FlagSetUnlessZero(line, f.FlagBase + kVolumeOn);
}
bool ReadShowMessage(std::wstring_view line, const TLineFormat& f) {
    return FlagSetUnlessZero(line, f.FlagBase + kShowMessage);
}
bool ReadMetronome(std::wstring_view line, const TLineFormat& f) {
    // The default is the reverse of the other flags: on a line that ends before this column the
    // metronome is off, while the others read as on.
    return CharAt(line, f.FlagBase + kMetronome) == L'1';
}

int32_t ReadVolumeLevel(std::wstring_view line, const TLineFormat& f) {
    int first = f.FlagBase + kVolumeLevel;
    // The three columns may hold "75 " or "100". Blank columns give 100, "-5 " is raised to 0 and
    // "999" is lowered to 100.
    int32_t level = ParseInt32(Columns(line, first, first + 2)).value_or(100);
    return level < 0 ? 0 : level > 100 ? 100 : level;
}

int32_t ReadOnZeroOccurs(std::wstring_view line, const TLineFormat& f) {
    wchar_t c = CharAt(line, f.FlagBase + kOnZeroOccurs);
    return c >= L'0' && c <= L'9' ? c - L'0' : 0;
}

std::wstring ReadLabel(std::wstring_view line, const TLineFormat& f) {
    // The fixed columns are padded, so they are trimmed here. The tagged text needs no trimming,
    // as FormatTimerLine trims the label before writing it.
    if (f.Format == 1) return DecodeLabel(TrimView(Columns(line, kF1LabelFirst, kF1LabelLast)));
    return DecodeLabel(TagView(line, kLabelTag, kLabelEndTag));
}

std::wstring ReadSound(std::wstring_view line, const TLineFormat& f) {
    if (f.Format == 1) return std::wstring(TrimView(Columns(line, kF1SoundFirst, kF1SoundLast)));
    return std::wstring(TagView(line, kSoundTag, kSoundEndTag));
}

std::wstring ReadWindow(std::wstring_view line, const TLineFormat& f) {
    // Not trimmed, because positions inside the descriptor count: WindowIdText takes its first 9
    // characters, blank or not.
    if (f.Format == 1) return std::wstring(Columns(line, kF1WindowFirst, kF1WindowLast));
    return std::wstring(TagView(line, kWindowTag, kWindowEndTag));
}

// Each field is read on its own from the same line, so a damaged one gets its fallback without
// affecting the rest.
TTimerRecord ParseTimerLine(std::wstring_view line, const TLineFormat& f) {
    TTimerRecord r;
    r.AlarmTime = ReadAlarmTime(line, f);
    r.CountdownSeconds = ReadCountdownSeconds(line, f);
    r.RemainingSeconds = ReadRemainingSeconds(line, f);
    r.Enabled = ReadEnabled(line, f);
    r.Snooze = ReadSnooze(line, f);
    r.WakeUp = ReadWakeUp(line, f);
    r.MonitorOn = ReadMonitorOn(line, f);
    r.SoundLoop = ReadSoundLoop(line, f);
    r.VolumeOn = ReadVolumeOn(line, f);
    r.VolumeLevel = ReadVolumeLevel(line, f);
    r.OnZeroOccurs = ReadOnZeroOccurs(line, f);
    r.ShowMessage = ReadShowMessage(line, f);
    r.Metronome = ReadMetronome(line, f);
    r.Label = ReadLabel(line, f);
    r.Sound = ReadSound(line, f);
    r.Window = ReadWindow(line, f);
    return r;
}

// The order and widths below are format 2 itself: 14 + 10 + 10 columns, flags from 35, the volume
// level at 41-43, the zero action at 44 and the last two flags at 45 and 46. Changing one width
// shifts every later column away from its reader.
std::wstring FormatTimerLine(const TTimerRecord& r) {
    std::wstring line;
    line.reserve(96 + r.Label.size() + r.Sound.size() + r.Window.size());

    DateTimeParts t = r.AlarmTime.Parts(); // always a four-digit year: DateTime saturates
    AppendDigits(line, t.year, 4);
    AppendDigits(line, t.month, 2);
    AppendDigits(line, t.day, 2);
    AppendDigits(line, t.hour, 2);
    AppendDigits(line, t.minute, 2);
    AppendDigits(line, t.second, 2);

    line += PadRight(Decimal(r.CountdownSeconds), 10);
    line += PadRight(Decimal(r.RemainingSeconds), 10);
    AppendFlag(line, r.Enabled);
    AppendFlag(line, r.Snooze);
    AppendFlag(line, r.WakeUp);
    AppendFlag(line, r.MonitorOn);
    AppendFlag(line, r.SoundLoop);
    AppendFlag(line, r.VolumeOn);
    line += PadRight(Decimal(r.VolumeLevel), 3);
    line += PadRight(Decimal(r.OnZeroOccurs), 1);
    AppendFlag(line, r.ShowMessage);
    AppendFlag(line, r.Metronome);

    // The label tag pair is always written, also for an empty label.
    AppendTagged(line, kLabelTag, Trim(EncodeLabel(r.Label)), kLabelEndTag);
    // Trimmed before the test, so a sound of blanks writes no tag pair, and ReadSound then returns
    // an empty text.
    std::wstring sound = Trim(r.Sound);
    if (!sound.empty()) AppendTagged(line, kSoundTag, sound, kSoundEndTag);
    // The window descriptor is written untrimmed: 9 blank id characters keep the geometry.
    if (!TrimView(r.Window).empty()) AppendTagged(line, kWindowTag, r.Window, kWindowEndTag);
    return line;
}

// The id can be blank while geometry follows it; such a descriptor is kept in the line but counts
// as having no floating window.
std::wstring WindowIdText(std::wstring_view window) {
    return std::wstring(TrimView(Columns(window, 1, 9)));
}
bool HasFloatingWindow(std::wstring_view window) {
    return !TrimView(Columns(window, 1, 9)).empty();
}

std::wstring PadRight(std::wstring_view text, int width) {
    // This must come before the casts, where a negative width would become a huge size.
    if (width <= 0) return {};
    // Cuts first, then fills: "5" at width 3 becomes "5  ", and "1000" becomes "100", so the
    // columns after it keep their place.
    std::wstring out(text.substr(0, static_cast<size_t>(width)));
    out.resize(static_cast<size_t>(width), L' ');
    return out;
}

std::wstring EncodeLabel(std::wstring_view label) {
    // A lone CR or LF is a line break too: written raw it would split the line in a backup file
    // or an INI value.
    std::wstring out;
    out.reserve(label.size());
    for (size_t i = 0; i < label.size(); ++i) {
        wchar_t c = label[i];
        if (c == L'\r' || c == L'\n') {
            out += L"||";
            // Skips the LF of a CR LF pair so that it counts as one break: "a\r\nb" becomes
            // "a||b", while two lone CRs become "||||".
            if (c == L'\r' && i + 1 < label.size() && label[i + 1] == L'\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring DecodeLabel(std::wstring_view encoded) {
    // A lone CR or LF that was encoded comes back as CR LF, so a label's breaks are uniform after
    // one write and read.
    return ReplaceAll(encoded, L"||", L"\r\n");
}

std::wstring TagText(std::wstring_view line, std::wstring_view openTag, std::wstring_view closeTag) {
    return std::wstring(TagView(line, openTag, closeTag));
}

std::wstring CopyRange(std::wstring_view text, int first, int last) {
    return std::wstring(Columns(text, first, last));
}

bool HasLegacyColumns(std::wstring_view line) {
    // 28 is the metronome column, the last flag of format 1. The length test also has to come
    // first, because substr throws when its start lies past the end.
    if (line.size() < 28 || line.find(kLabelTag) != std::wstring_view::npos) return false;
    auto seconds = TryStrToInt64(Trim(line.substr(0, 10)));
    // Only whether the count parses matters, not its value, so a count of 0 passes.
    return seconds && *seconds >= 0 && TryStrToInt(Trim(line.substr(10, 6)));
}

bool ReadsAsTimerLine(std::wstring_view line) {
    // The label tag alone is enough for format 2, since FormatTimerLine writes it even for an
    // empty label.
    return line.find(kLabelTag) != std::wstring_view::npos || HasLegacyColumns(line);
}

bool ContainsTagText(std::wstring_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (TagStartsAt(text, i)) return true;
    return false;
}

std::wstring NeutralizeTagTexts(std::wstring_view text) {
    // The reader cannot tell a tag text inside a field from the real tag, and it must stay as it
    // is so every stored line reads unchanged; so the writer never lets one through. Tags hold a
    // single "<", at their start, so replacing it cannot create a new tag elsewhere.
    std::wstring out(text);
    // One character replaces one, so the length and the index stay valid during the loop. In
    // "<<AlarmLabel>" only the second "<" is replaced.
    for (size_t i = 0; i < out.size(); ++i)
        if (TagStartsAt(out, i)) out[i] = kNeutralLessThan;
    return out;
}
