/*
 * Runs the alarm editor's rules as plain functions, with no window open. Most tests turn a timer
 * record into form values with LoadAlarmFormValues, write them back with StoreAlarmFormValues as a
 * confirmed dialog would, and compare the two records. The others check the rules for window
 * texts, picked sound files, captions, link fields and picture sizes directly. The current time,
 * the random number and the sound catalogue are passed in as arguments, so every expected moment
 * and identity is an exact value.
 */
#include "ui/AlarmRules.h"

#include "core/TimerRecord.h"
#include "support/KxLanguages.h"
#include "support/KxLibWindows.h"

#include <gtest/gtest.h>

namespace {

// Each entry pairs the stored name with the displayed one. "Alarm2" and "Alarm 2" differ on
// purpose: a test using them shows which of the two a function returned, which "Bells" cannot.
const std::vector<TKxLangSoundName> kCatalogue = {{L"", L"(None)"}, {L"Bells", L"Bells"}, {L"Alarm2", L"Alarm 2"}};
const DateTime kNow = *DateTime::FromParts(2026, 3, 1, 10, 0, 0);

TTimerRecord Countdown(int32_t seconds) {
    TTimerRecord r;
    r.CountdownSeconds = r.RemainingSeconds = seconds;
    // Left at the current time, not at its end, so a test sees whether storing works the moment
    // out again.
    r.AlarmTime = kNow;
    r.Label = L"Tea";
    return r;
}

// Load, then OK with nothing changed.
TTimerRecord RoundTrip(const TTimerRecord& r, unsigned random = 7) {
    // Starting from a copy means that a field the store does not write keeps its old value in the
    // result.
    TTimerRecord out = r;
    StoreAlarmFormValues(LoadAlarmFormValues(r, kCatalogue, L"Timer"), kNow, r.Window, random, kCatalogue, L"Timer",
                         out);
    return out;
}

TEST(AlarmRules, LengthsThroughTheSpinEdits) {
    struct Case {
        int32_t h, m, s;
        int32_t stored;
        int32_t reloadH, reloadM, reloadS;
    };
    // Parts above 59 are summed and split anew on loading: 90 minutes and 90 seconds make 5490
    // seconds, which come back as 1:31:30. The last two sums are held at 2147483647, the largest
    // int32_t. On reload the hours stop at kMaxHours and the minutes carry the rest, so they may
    // go far beyond 59.
    const Case cases[] = {
        {0, 125, 0, 7500, 2, 5, 0},
        {0, 90, 90, 5490, 1, 31, 30},
        {0, 0, 3, 3, 0, 0, 3},
        {kMaxHours, kMaxMinutes, 0, 2147483647, kMaxHours, 9439394, 7},
        {kMaxHours, 0, kMaxSeconds, 2147483647, kMaxHours, 9439394, 7},
    };
    for (const Case& c : cases) {
        AlarmFormValues v;
        v.hours = c.h;
        v.minutes = c.m;
        v.seconds = c.s;
        TTimerRecord r;
        StoreAlarmFormValues(v, kNow, L"", 0, kCatalogue, L"Timer", r);
        EXPECT_EQ(r.CountdownSeconds, c.stored) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_EQ(r.RemainingSeconds, c.stored);
        // The moment takes the parts as entered, without the length's limits.
        EXPECT_EQ(r.AlarmTime, kNow.AddSeconds(int64_t{c.h} * 3600 + int64_t{c.m} * 60 + c.s));
        AlarmFormValues back = LoadAlarmFormValues(r, kCatalogue, L"Timer");
        EXPECT_EQ(back.hours, c.reloadH);
        EXPECT_EQ(back.minutes, c.reloadM);
        EXPECT_EQ(back.seconds, c.reloadS);
        // A second OK keeps what the first stored: the longest length survives a re-edit.
        EXPECT_EQ(RoundTrip(r).CountdownSeconds, c.stored);
    }
}

TEST(AlarmRules, DateTimeTimerLoadsZeroPartsAndItsMoment) {
    TTimerRecord r;
    // This marker in the length field is what selects date and time mode. OnZeroOccurs then holds
    // the recurrence; for a countdown the same field holds the action at zero.
    r.CountdownSeconds = kDateTimeTimer;
    r.AlarmTime = *DateTime::FromParts(2026, 12, 24, 18, 30, 0);
    r.OnZeroOccurs = Recurrence::Weekly;
    AlarmFormValues v = LoadAlarmFormValues(r, kCatalogue, L"Timer");
    EXPECT_TRUE(v.dateTimeMode);
    EXPECT_EQ(v.hours + v.minutes + v.seconds, 0);
    EXPECT_EQ(v.moment, r.AlarmTime);
    EXPECT_EQ(v.occursIndex, Recurrence::Weekly);
    EXPECT_EQ(v.onZeroIndex, 0);
    EXPECT_EQ(RoundTrip(r).AlarmTime, r.AlarmTime);

    // Switched to countdown mode and confirmed: a zero-length countdown from now.
    v.dateTimeMode = false;
    // The copy still carries the weekly recurrence, so the 0 expected below proves that the action
    // index replaced it.
    TTimerRecord out = r;
    StoreAlarmFormValues(v, kNow, L"", 0, kCatalogue, L"Timer", out);
    EXPECT_EQ(out.CountdownSeconds, 0);
    EXPECT_EQ(out.AlarmTime, kNow);
    EXPECT_EQ(out.OnZeroOccurs, 0);
}

TEST(AlarmRules, EveryFieldGoesThroughLoadAndStore) {
    TTimerRecord r = Countdown(65);
    r.OnZeroOccurs = OnZero::Stopwatch;
    r.Metronome = r.ShowMessage = r.SoundLoop = r.VolumeOn = r.Snooze = r.WakeUp = r.MonitorOn = true;
    r.VolumeLevel = 35;
    r.Sound = L"Alarm2";
    r.Enabled = false;
    AlarmFormValues v = LoadAlarmFormValues(r, kCatalogue, L"Timer");
    EXPECT_EQ(v.soundText, L"Alarm 2"); // the display name
    TTimerRecord out = RoundTrip(r);
    TTimerRecord expected = r;
    expected.Enabled = true; // a confirmed timer always runs
    // Counted from the confirmation: 65 seconds after 10:00:00 is 10:01:05.
    expected.AlarmTime = kNow.AddSeconds(65);
    EXPECT_EQ(out, expected);

    // Every flag off comes back off.
    TTimerRecord off = Countdown(5);
    // A level of zero is a real value and must not be replaced by a default.
    off.VolumeLevel = 0;
    EXPECT_EQ(RoundTrip(off).VolumeOn, false);
    EXPECT_EQ(RoundTrip(off).VolumeLevel, 0);
}

TEST(AlarmRules, EmptyLabelAndSoundFallBack) {
    TTimerRecord r = Countdown(5);
    r.Label.clear();
    r.Sound.clear();
    AlarmFormValues v = LoadAlarmFormValues(r, kCatalogue, L"Zeitgeber");
    EXPECT_EQ(v.label, L"Zeitgeber");
    EXPECT_EQ(v.soundText, L"(None)");
    v.label.clear();
    StoreAlarmFormValues(v, kNow, L"", 0, kCatalogue, L"Zeitgeber", r);
    EXPECT_EQ(r.Label, L"Zeitgeber");
    EXPECT_EQ(r.Sound, L""); // "(None)" stores no sound
    // A text that matches no display name is stored as it was typed.
    v.soundText = L"C:\\My sounds\\ring.wav";
    StoreAlarmFormValues(v, kNow, L"", 0, kCatalogue, L"Zeitgeber", r);
    EXPECT_EQ(r.Sound, L"C:\\My sounds\\ring.wav");
}

TEST(AlarmRules, FloatingWindowKeepsItsGeometryAndTakesANewIdentity) {
    const std::wstring geometry = L"0100020003000400050006000700080009";
    // The identity fills the first nine characters, padded with spaces, and the geometry follows.
    // "42" therefore needs seven spaces, while 998999999 needs none.
    const std::wstring loaded = L"123      " + geometry;
    EXPECT_EQ(WindowAfterOk(loaded, true, 42), L"42       " + geometry);
    EXPECT_EQ(WindowAfterOk(loaded, false, 42), L"         " + geometry); // unchecked: geometry kept
    EXPECT_EQ(WindowAfterOk(L"         " + geometry, true, 998999999), L"998999999" + geometry);
    EXPECT_EQ(WindowAfterOk(L"", true, 5), L"5        ");
    EXPECT_EQ(WindowAfterOk(L"", false, 5), L""); // none was ever placed
    // A blank identity means no floating window, even though the geometry is still there.
    EXPECT_FALSE(HasFloatingWindow(WindowAfterOk(loaded, false, 42)));

    TTimerRecord r = Countdown(5);
    r.Window = loaded;
    EXPECT_TRUE(LoadAlarmFormValues(r, kCatalogue, L"Timer").window);
    EXPECT_EQ(RoundTrip(r, 77).Window, L"77       " + geometry);
}

TEST(AlarmRules, BrowseFolderAndPickedFile) {
    const std::wstring sounds = L"C:\\Program\\Sounds\\";
    // The folder of the current sound comes first, then the remembered folder, then the program's
    // sounds.
    EXPECT_EQ(BrowseStartFolder(L"D:\\Music\\song.mp3", L"E:\\kept", sounds), L"D:\\Music");
    EXPECT_EQ(BrowseStartFolder(L"Bells", L"E:\\kept", sounds), L"E:\\kept");
    EXPECT_EQ(BrowseStartFolder(L"Bells", L"", sounds), sounds);

    std::vector<std::wstring> items = {L"(None)", L"Alarm 2", L"Bells"};
    // The folder is compared without regard to case, and the file name without its extension is
    // looked up as the stored name.
    EXPECT_EQ(PickedSoundText(L"c:\\program\\SOUNDS\\Alarm2.mp3", sounds, kCatalogue, items), L"Alarm 2");
    EXPECT_EQ(PickedSoundText(sounds + L"Bells.mp3", sounds, kCatalogue, items), L"Bells");
    EXPECT_EQ(PickedSoundText(L"D:\\Music\\Bells.mp3", sounds, kCatalogue, items), L"D:\\Music\\Bells.mp3");
    EXPECT_EQ(PickedSoundText(sounds + L"Other.mp3", sounds, kCatalogue, items), sounds + L"Other.mp3");
    // Only files directly in the sounds folder are shortened; one in a subfolder keeps its full
    // path, even with a known name.
    EXPECT_EQ(PickedSoundText(sounds + L"sub\\Bells.mp3", sounds, kCatalogue, items), sounds + L"sub\\Bells.mp3");
}

TEST(AlarmRules, DialogTexts) {
    TKxLang lang;
    EXPECT_EQ(SoundLabelText(lang), L"Sound (File, Directory, URL):");
    EXPECT_EQ(DateTimeLabelText(lang), L"Date, Time:");
    EXPECT_EQ(AudioFileFilter(lang),
              L"MP3 Files (*.mp3)|*.mp3|Audio files (*.mp3;*.mp2;*.ogg;*.wav;*.wma;*.flac;*.aif;*.aiff;*.aifc;*.afc;"
              L"*.m3u)|*.mp3;*.mp2;*.ogg;*.wav;*.wma;*.flac;*.aif;*.aiff;*.aifc;*.afc;*.m3u|Executable files "
              L"(*.exe;*.com;*.cmd;*.bat)|*.exe;*.com;*.cmd;*.bat|All files (*.*)|*.*");
    // The label's own colon moves behind the bracket, and a text that is not set, such as
    // "Directory", stays in English.
    lang.SetText(20, L"Klang:");
    lang.SetText(13, L"Datei");
    EXPECT_EQ(SoundLabelText(lang), L"Klang (Datei, Directory, URL):");
    EXPECT_FALSE(CanPlaySoundText(L"", L"(None)"));
    EXPECT_FALSE(CanPlaySoundText(L"(None)", L"(None)"));
    // An unfinished name passes, as only an empty text and the "(None)" entry are refused here.
    EXPECT_TRUE(CanPlaySoundText(L"Bel", L"(None)"));
}

TEST(AlarmRules, OnlineTimerFieldsFromTheControls) {
    AlarmFormValues v;
    v.hours = 1;
    v.minutes = 30;
    v.label = L"Tea";
    v.soundText = L"Alarm 2";
    v.onZeroIndex = 1;
    quorvant::OnlineTimerInput input = quorvant::OnlineTimerInputFromEditor(EditorLinkFields(v, kCatalogue), kNow, true);
    EXPECT_FALSE(input.enabled);
    EXPECT_EQ(input.length, 5400);
    EXPECT_EQ(input.moment, kNow.AddSeconds(5400));
    EXPECT_EQ(input.sound, L"Alarm2"); // the stored name
    EXPECT_EQ(input.onZero, 1);
    // The 1:30 entered above stays in the values but no longer counts. The moment lies before kNow
    // and is still handed on unchanged.
    v.dateTimeMode = true;
    v.moment = *DateTime::FromParts(2025, 12, 31, 20, 0, 0);
    input = quorvant::OnlineTimerInputFromEditor(EditorLinkFields(v, kCatalogue), kNow, true);
    EXPECT_EQ(input.length, kDateTimeTimer);
    EXPECT_EQ(input.moment, v.moment);
}

// The play and web-site buttons' own rule, unlike the main window's: 16 still at 1.25. At the
// common dpi values (120 and 144 are the thresholds 1.25 and 1.5) and just past each threshold.
TEST(AlarmRules, PictureButtonsFollowTheScaleFactor) {
    // Both thresholds belong to the smaller size: 144 dpi is exactly 1.5 and gives 24, while 1.51
    // gives 32. The rows from 192 dpi upwards show that the size stops growing at 32.
    const struct {
        double scale;
        int size;
    } cases[] = {{ScaleFactorAt(96), 16},
                 {ScaleFactorAt(120), 16},
                 {ScaleFactorAt(144), 24},
                 {ScaleFactorAt(168), 32},
                 {ScaleFactorAt(192), 32},
                 {ScaleFactorAt(240), 32},
                 {ScaleFactorAt(288), 32},
                 {1.26, 24},
                 {1.51, 32}};
    for (const auto& c : cases) EXPECT_EQ(AlarmFormPictureSize(c.scale), c.size) << c.scale;
}

} // namespace
