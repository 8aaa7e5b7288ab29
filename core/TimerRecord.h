// The timer record and its text line. Every timer is stored as one line: fixed columns, then the
// label, sound and window tag pairs. Field readers read one field straight from a line; the rest
// of the program uses them on list lines without parsing the whole record.
#pragma once

#include "core/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

// CountdownSeconds of a date-time timer.
inline constexpr int32_t kDateTimeTimer = -1;

// OnZeroOccurs of a countdown: the action at zero.
namespace OnZero {
inline constexpr int32_t Stop = 0, Restart = 1, Stopwatch = 2;
}
// OnZeroOccurs of a date-time timer: the recurrence.
namespace Recurrence {
inline constexpr int32_t OneTime = 0, Minutely = 1, Hourly = 2, Daily = 3, Weekly = 4, Monthly = 5, Yearly = 6;
}

struct TTimerRecord {
    DateTime AlarmTime;
    int32_t CountdownSeconds = 0; // kDateTimeTimer marks a date-time timer
    int32_t RemainingSeconds = 0;
    bool Enabled = false;
    bool Snooze = false;
    bool WakeUp = false;
    bool MonitorOn = false;
    bool SoundLoop = false;
    bool VolumeOn = false;
    int32_t VolumeLevel = 100; // 0-100
    int32_t OnZeroOccurs = 0;  // 0-9
    bool ShowMessage = false;
    bool Metronome = false;
    std::wstring Label;  // may hold CR LF line breaks
    std::wstring Sound;  // built-in sound name or file path; empty: no sound
    std::wstring Window; // floating-window descriptor; empty: none was ever placed

    bool IsDateTimeTimer() const { return CountdownSeconds == kDateTimeTimer; }
    bool operator==(const TTimerRecord&) const = default;
};

// Which format the list's lines have: format 2 (written and read) with its flags from column 35,
// or the legacy fixed-column format 1 (read only) with its flags from column 17.
struct TLineFormat {
    int Format;
    int FlagBase;
    bool operator==(const TLineFormat&) const = default;
};
inline constexpr TLineFormat kLineFormat1{1, 17};
inline constexpr TLineFormat kLineFormat2{2, 35};

// The process-wide format the field readers use by default. Only the list loader changes it.
const TLineFormat& LineFormat();
void SetLineFormat(const TLineFormat& format);

inline constexpr std::wstring_view kLabelTag = L"<AlarmLabel>", kLabelEndTag = L"</AlarmLabel>";
inline constexpr std::wstring_view kSoundTag = L"<AlarmSound>", kSoundEndTag = L"</AlarmSound>";
inline constexpr std::wstring_view kWindowTag = L"<AlarmWindow>", kWindowEndTag = L"</AlarmWindow>";

TTimerRecord ParseTimerLine(std::wstring_view line, const TLineFormat& format = LineFormat());
// Always format 2. Tag texts inside the label, sound or window are neutralised (see
// NeutralizeTagTexts), so a written line always reads back as the record it was made from.
std::wstring FormatTimerLine(const TTimerRecord& record);

// Field readers. Damaged fields fall back: a bad date part to today (NowSeconds), a bad time part
// to midnight, CountdownSeconds to -1, RemainingSeconds to 0, VolumeLevel to 100 (and into 0-100),
// OnZeroOccurs to 0; flags read as set unless "0", Metronome only when "1".
DateTime ReadAlarmTime(std::wstring_view line, const TLineFormat& format = LineFormat());
int32_t ReadCountdownSeconds(std::wstring_view line, const TLineFormat& format = LineFormat());
int32_t ReadRemainingSeconds(std::wstring_view line, const TLineFormat& format = LineFormat());
bool ReadEnabled(std::wstring_view line, const TLineFormat& format = LineFormat());
bool ReadSnooze(std::wstring_view line, const TLineFormat& format = LineFormat());
bool ReadWakeUp(std::wstring_view line, const TLineFormat& format = LineFormat());
bool ReadMonitorOn(std::wstring_view line, const TLineFormat& format = LineFormat());
bool ReadSoundLoop(std::wstring_view line, const TLineFormat& format = LineFormat());
bool ReadVolumeOn(std::wstring_view line, const TLineFormat& format = LineFormat());
int32_t ReadVolumeLevel(std::wstring_view line, const TLineFormat& format = LineFormat());
int32_t ReadOnZeroOccurs(std::wstring_view line, const TLineFormat& format = LineFormat());
bool ReadShowMessage(std::wstring_view line, const TLineFormat& format = LineFormat());
bool ReadMetronome(std::wstring_view line, const TLineFormat& format = LineFormat());
std::wstring ReadLabel(std::wstring_view line, const TLineFormat& format = LineFormat()); // decoded
std::wstring ReadSound(std::wstring_view line, const TLineFormat& format = LineFormat());
std::wstring ReadWindow(std::wstring_view line, const TLineFormat& format = LineFormat());

// The floating-window identity: the descriptor's first 9 characters, trimmed. A timer has a
// floating window exactly when it is not empty.
std::wstring WindowIdText(std::wstring_view window);
bool HasFloatingWindow(std::wstring_view window);

// Appends width spaces and keeps the first width characters: pads and cuts.
std::wstring PadRight(std::wstring_view text, int width);
// Line breaks (CR LF, and a lone CR or LF) to "||", and every "||" back to CR LF.
std::wstring EncodeLabel(std::wstring_view label);
std::wstring DecodeLabel(std::wstring_view encoded);
// The text between the first opening tag and the first closing tag; empty when either is missing
// or the closing tag comes first.
std::wstring TagText(std::wstring_view line, std::wstring_view openTag, std::wstring_view closeTag);
// Columns first..last (1-based, inclusive); a first column below 1 counts as 1; cut at the end.
std::wstring CopyRange(std::wstring_view text, int first, int last);

// Whether a line has the legacy fixed columns: no label tag, at least 28 characters, seconds since
// 1950 (not negative) in columns 1-10 and a count in columns 11-16.
bool HasLegacyColumns(std::wstring_view line);
// Whether a line reads as a timer line of either format: it carries the label tag or the legacy
// columns. Any other text still parses (with every fallback), but into a timer nobody made.
bool ReadsAsTimerLine(std::wstring_view line);

// True when text holds one of the six tag texts; the edit dialog refuses such labels and sounds.
bool ContainsTagText(std::wstring_view text);
// Replaces the "<" of every tag text with U+FF1C (a full-width less-than sign), so the text can
// no longer be taken for a tag.
std::wstring NeutralizeTagTexts(std::wstring_view text);
