// The edit dialog's rules that need no window: what its controls show for a record, what OK
// writes back, the floating-window identity, the Browse folder and pick rules, and its texts.
#pragma once

#include "core/DateTime.h"
#include "core/TimerRecord.h"
#include "support/SoundName.h"
#include "ui/WebLinks.h"

#include <cstdint>
#include <string>
#include <vector>

class TKxLang;

// The spin edits' limits.
inline constexpr int32_t kMaxHours = 439200, kMaxMinutes = 26352000, kMaxSeconds = 1581120000;
// The floating-window identity is drawn below this.
inline constexpr unsigned kWindowIdLimit = 999999999;

// Everything the dialog's controls hold.
struct AlarmFormValues {
    bool dateTimeMode = false;
    int32_t hours = 0, minutes = 0, seconds = 0;
    int32_t onZeroIndex = 0; // cbOnZero
    int32_t occursIndex = 0; // cbOccurs
    DateTime moment;         // edtDateTime
    bool metronome = false;
    std::wstring label;
    bool window = false;
    bool showMessage = false;
    std::wstring soundText; // cbSound's text
    bool soundLoop = false, volumeOn = false;
    int32_t volumeLevel = 100;
    bool snooze = false, wakeUp = false, monitorOn = false;
    bool operator==(const AlarmFormValues&) const = default;
};

// A length in the spin edits: hours, minutes, seconds, with the hours the box cannot hold carried
// into the minutes, so that every stored length comes back unchanged through OK.
void SplitIntoSpinEdits(int32_t length, AlarmFormValues& values);

// Load: the controls for a record. timerText is the translated "Timer" (an empty label shows it).
AlarmFormValues LoadAlarmFormValues(const TTimerRecord& record, const std::vector<TKxLangSoundName>& catalogue,
                                    const std::wstring& timerText);

// The new floating-window descriptor: the identity (random's decimal text when checked, else
// none) padded to 9 characters, then the loaded descriptor from its 10th character on. A result
// that is only spaces is empty: no window was ever placed.
std::wstring WindowAfterOk(const std::wstring& loadedWindow, bool checked, unsigned random);

// Store (OK): sets Enabled and every field the dialog edits. loadedWindow is the descriptor kept
// from the load; random is below kWindowIdLimit.
void StoreAlarmFormValues(const AlarmFormValues& values, DateTime now, const std::wstring& loadedWindow,
                          unsigned random, const std::vector<TKxLangSoundName>& catalogue,
                          const std::wstring& timerText, TTimerRecord& record);

// The online timer's fields as the dialog's controls hold them.
quorvant::OnlineTimerEditorFields EditorLinkFields(const AlarmFormValues& values,
                                             const std::vector<TKxLangSoundName>& catalogue);

// Browse: the folder the open box starts in. soundText's folder when it holds a backslash, else
// the folder kept from before, else the built-in sounds folder.
std::wstring BrowseStartFolder(const std::wstring& soundText, const std::wstring& keptFolder,
                               const std::wstring& soundsFolder);
// Browse: what the sound box shows for a picked file: a catalogue entry's display name when the
// file is that entry's in the sounds folder, else the full name as picked.
std::wstring PickedSoundText(const std::wstring& fileName, const std::wstring& soundsFolder,
                             const std::vector<TKxLangSoundName>& catalogue, const std::vector<std::wstring>& items);

// Texts: the sound label ("Sound (File, Directory, URL):"), the date label ("Date, Time:") and the
// open box's four filters.
std::wstring SoundLabelText(const TKxLang& lang);
std::wstring DateTimeLabelText(const TKxLang& lang);
std::wstring AudioFileFilter(const TKxLang& lang);

// Whether the play button can play what the sound box shows.
bool CanPlaySoundText(const std::wstring& soundText, const std::wstring& noneText);

// The ilMain size of the play and web-site buttons for a scale factor: 16 at 1.25 or less, 24 up
// to 1.5, else 32 (the dialog's own rule, not the main window's).
int AlarmFormPictureSize(double scaleFactor);
