/*
 * Converts a timer record into plain values for the edit dialog and, on OK, converts those values
 * back into the record. Loading and storing mirror each other: a length is split into hours,
 * minutes and seconds and later summed again, and a sound goes from stored name to display name
 * and back through the same catalogue. The remaining functions choose what Browse starts with and
 * shows, and join translated pieces into labels and filters. No function keeps state between
 * calls; the current moment and the random number come in as arguments.
 */
#include "ui/AlarmRules.h"

#include "alarm/SoundCatalogue.h"
#include "core/TimeMath.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"

#include <algorithm>

void SplitIntoSpinEdits(int32_t length, AlarmFormValues& values) {
    // A negative length is shown as zero.
    SplitTime t = SplitSeconds(std::max<int32_t>(length, 0));
    int64_t minutes = t.minutes;
    // The longest length has more hours than the hour box holds: the rest goes into the minutes,
    // which then hold at most (596523 - 439200) * 60 + 59.
    if (t.hours > kMaxHours) {
        // For 2147483647 seconds the split is 596523 h 14 min 7 s. The 157323 hours over the limit
        // become 9439380 minutes, so the boxes get 439200, 9439394 and 7.
        minutes += (t.hours - kMaxHours) * 60;
        t.hours = kMaxHours;
    }
    values.hours = static_cast<int32_t>(t.hours);
    values.minutes = static_cast<int32_t>(std::min<int64_t>(minutes, kMaxMinutes));
    values.seconds = t.seconds;
}

AlarmFormValues LoadAlarmFormValues(const TTimerRecord& r, const std::vector<TKxLangSoundName>& catalogue,
                                    const std::wstring& timerText) {
    AlarmFormValues v;
    // Only the chosen mode's fields are filled. In date mode the length parts and onZeroIndex stay
    // 0, because CountdownSeconds then holds a marker and not a length; in countdown mode
    // occursIndex stays 0.
    v.dateTimeMode = r.IsDateTimeTimer();
    if (!v.dateTimeMode) {
        SplitIntoSpinEdits(r.CountdownSeconds, v);
        v.onZeroIndex = r.OnZeroOccurs;
    } else {
        v.occursIndex = r.OnZeroOccurs;
    }
    v.moment = r.AlarmTime;
    v.metronome = r.Metronome;
    v.label = r.Label.empty() ? timerText : r.Label;
    v.window = HasFloatingWindow(r.Window);
    v.showMessage = r.ShowMessage;
    v.soundText = SoundDisplayName(catalogue, r.Sound);
    // A stored sound without a display name falls back to the first catalogue entry; with an empty
    // catalogue the text stays empty.
    if (v.soundText.empty() && !catalogue.empty()) v.soundText = catalogue.front().DisplayName;
    v.soundLoop = r.SoundLoop;
    v.volumeOn = r.VolumeOn;
    v.volumeLevel = std::clamp(r.VolumeLevel, 0, 100);
    v.snooze = r.Snooze;
    v.wakeUp = r.WakeUp;
    v.monitorOn = r.MonitorOn;
    return v;
}

std::wstring WindowAfterOk(const std::wstring& loadedWindow, bool checked, unsigned random) {
    std::wstring id = checked ? IntToStr(random) : std::wstring();
    // The identity always takes exactly nine places, so the text behind it never shifts: 42
    // becomes "42" and seven spaces. Unchecking blanks only those nine and keeps the rest for the
    // next time. The size test is needed because substr(9) throws on a shorter string.
    std::wstring window = PadRight(id, 9) + (loadedWindow.size() > 9 ? loadedWindow.substr(9) : std::wstring());
    return Trim(window).empty() ? std::wstring() : window;
}

void StoreAlarmFormValues(const AlarmFormValues& v, DateTime now, const std::wstring& loadedWindow, unsigned random,
                          const std::vector<TKxLangSoundName>& catalogue, const std::wstring& timerText,
                          TTimerRecord& r) {
    r.Enabled = true;
    if (!v.dateTimeMode) {
        // The moment takes the parts as entered; only the stored length is limited.
        r.AlarmTime = now.AddSeconds(int64_t{v.hours} * 3600 + int64_t{v.minutes} * 60 + v.seconds);
        r.CountdownSeconds = r.RemainingSeconds = CountdownFromParts(v.hours, v.minutes, v.seconds);
        r.OnZeroOccurs = v.onZeroIndex;
    } else {
        r.AlarmTime = v.moment;
        // This marker is what makes the next load choose date mode. RemainingSeconds is left as it
        // was.
        r.CountdownSeconds = kDateTimeTimer;
        r.OnZeroOccurs = v.occursIndex;
    }
    r.Metronome = v.metronome;
    r.Label = v.label.empty() ? timerText : v.label;
    r.ShowMessage = v.showMessage;
    // The reverse of the load's lookup, so the record does not depend on the language the box is
    // shown in.
    r.Sound = SoundStoredName(catalogue, v.soundText);
    r.SoundLoop = v.soundLoop;
    r.VolumeOn = v.volumeOn;
    r.VolumeLevel = std::clamp(v.volumeLevel, 0, 100);
    r.Snooze = v.snooze;
    r.WakeUp = v.wakeUp;
    r.MonitorOn = v.monitorOn;
    r.Window = WindowAfterOk(loadedWindow, v.window, random);
}

quorvant::OnlineTimerEditorFields EditorLinkFields(const AlarmFormValues& v,
                                                   const std::vector<TKxLangSoundName>& catalogue) {
    quorvant::OnlineTimerEditorFields f;
    // Both the length parts and the moment are passed on in either mode; this flag tells which of
    // them counts.
    f.countdown = !v.dateTimeMode;
    f.hours = v.hours;
    f.minutes = v.minutes;
    f.seconds = v.seconds;
    f.date = v.moment;
    f.label = v.label;
    f.storedSound = SoundStoredName(catalogue, v.soundText);
    f.repeat = v.soundLoop;
    f.onZero = v.onZeroIndex;
    return f;
}

std::wstring BrowseStartFolder(const std::wstring& soundText, const std::wstring& keptFolder,
                               const std::wstring& soundsFolder) {
    // "D:\Music\a.mp3" gives "D:\Music". A display name or a web address with forward slashes has
    // no backslash and falls through to the kept folder.
    size_t slash = soundText.rfind(L'\\');
    if (slash != std::wstring::npos) return soundText.substr(0, slash);
    return keptFolder.empty() ? soundsFolder : keptFolder;
}

std::wstring PickedSoundText(const std::wstring& fileName, const std::wstring& soundsFolder,
                             const std::vector<TKxLangSoundName>& catalogue, const std::vector<std::wstring>& items) {
    std::wstring rest = fileName;
    if (!soundsFolder.empty()) {
        // Windows paths ignore case, so both sides are lowered for the search, while the cut is
        // made in the name as picked.
        std::wstring lowerName = LowerCase(fileName), lowerFolder = LowerCase(soundsFolder);
        size_t at = lowerName.find(lowerFolder);
        if (at != std::wstring::npos) rest.erase(at, soundsFolder.size());
    }
    // Cuts at the first dot, so "Bell.mp3" becomes "Bell"; a name without a dot stays whole, since
    // npos takes everything.
    rest = rest.substr(0, rest.find(L'.'));
    std::wstring display = SoundDisplayName(catalogue, rest);
    // The display name must also be in the box's own list; otherwise the full path is shown.
    if (!display.empty() && std::find(items.begin(), items.end(), display) != items.end()) return display;
    return fileName;
}

std::wstring SoundLabelText(const TKxLang& lang) {
    // The translated word may bring its own colon, which would land before the parenthesis; it is
    // taken off here and one is added at the very end.
    return lang.WithParentheses(lang.StripColon(lang.GetText(20, L"Sound")),
                                lang.FollowingWord(lang.GetText(13, L"File")) + lang.ListSeparator +
                                    lang.FollowingWord(lang.GetText(120, L"Directory")) + lang.ListSeparator +
                                    lang.FollowingWord(lang.GetText(121, L"URL"))) +
           lang.Colon();
}

std::wstring DateTimeLabelText(const TKxLang& lang) {
    return lang.GetText(61, L"Date") + lang.ListSeparator + lang.FollowingWord(lang.TextWithColon(26, L"Time"));
}

std::wstring AudioFileFilter(const TKxLang& lang) {
    // Each filter is a pair, the shown text and then the pattern, split by bars. The extension
    // lists stand in both halves, so a new extension has to be added twice. The MP3 pair must stay
    // first, because the form preselects filter 1.
    return lang.GetText(38, L"MP3 Files") + L" (*.mp3)|*.mp3|" + lang.GetText(117, L"Audio files") +
           L" (*.mp3;*.mp2;*.ogg;*.wav;*.wma;*.flac;*.aif;*.aiff;*.aifc;*.afc;*.m3u)|"
           L"*.mp3;*.mp2;*.ogg;*.wav;*.wma;*.flac;*.aif;*.aiff;*.aifc;*.afc;*.m3u|" +
           lang.GetText(118, L"Executable files") + L" (*.exe;*.com;*.cmd;*.bat)|*.exe;*.com;*.cmd;*.bat|" +
           lang.GetText(110, L"All files") + L" (*.*)|*.*";
}

bool CanPlaySoundText(const std::wstring& soundText, const std::wstring& noneText) {
    // The comparison is exact, so noneText has to be in the same language as the box's list.
    return !soundText.empty() && soundText != noneText;
}

int AlarmFormPictureSize(double scaleFactor) {
    if (scaleFactor <= 1.25) return 16;
    if (scaleFactor <= 1.5) return 24;
    return 32;
}
