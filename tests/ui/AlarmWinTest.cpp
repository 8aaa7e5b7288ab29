// The edit dialog in this process: shown modally, driven through its controls, with the real
// sound engine heard in the rig's capture and a settings store in memory.
#include "ui/Alarm_win.h"

#include "alarm/SoundEngine_win.h"
#include "settings/MemorySettings.h"
#include "support/AppPaths.h"
#include "support/KxLanguages.h"
#include "support/KxLibWindows_win.h"
#include "tests/alarm/CaptureUtil.h"
#include "framework/Look_win.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// A local machine hive with one active power scheme whose wake-timer indexes the test sets.
class PowerSchemeHive : public LocalMachineQuery {
public:
    // An empty value stands for an index that is not in the registry.
    std::optional<uint32_t> ac, dc;
    std::optional<uint32_t> ReadDword(const std::wstring& subkey, const std::wstring& name) override {
        // Only keys below the wake-timer setting answer, so a query with a wrong path finds
        // nothing.
        if (subkey.find(kWakeTimersSettingPath) == std::wstring::npos) return std::nullopt;
        return name == L"ACSettingIndex" ? ac : name == L"DCSettingIndex" ? dc : std::nullopt;
    }
    std::optional<std::wstring> ReadString(const std::wstring& subkey, const std::wstring& name) override {
        // ReadDword does not look at which scheme the path names, so this identifier only has to
        // be present.
        if (subkey == kPowerSchemesKey && name == L"ActivePowerScheme") return L"381b4222-f694-41f0-9685-ff5bb260df2e";
        return std::nullopt;
    }
};

// Stands in for the system volume: the readings are fixed at 50 and not muted, and the changes are
// written down in order, so a test can check their sequence while the machine's volume stays as it
// is.
struct RecordedVolume : SystemVolume {
    std::vector<std::wstring> calls;
    int GetSystemVolume() override { return 50; }
    bool GetSystemMute() override { return false; }
    std::optional<int> ReadSystemVolume() override { return 50; }
    std::optional<bool> ReadSystemMute() override { return false; }
    void SetSystemVolume(int level) override { calls.push_back(L"volume " + std::to_wstring(level)); }
    void SetSystemMute(bool mute) override { calls.push_back(mute ? L"mute" : L"unmute"); }
};

// The time the tests give to ManualClock; a test without that clock does not run at this moment.
const DateTime kNow = *DateTime::FromParts(2026, 3, 1, 10, 0, 0);

// The fixture stands for the program and for Windows: it records what the dialog asks of them.
class AlarmDialog : public ::testing::Test, public WakeSupport, public RandomSource, public AlarmFormSystem {
protected:
    bool WakeSupported() override { return wakeSupported; }
    unsigned RandomBelow(unsigned limit) override {
        EXPECT_EQ(limit, kWindowIdLimit);
        return nextRandom;
    }
    void OpenUrl(const std::wstring& url) override { urls.push_back(url); }
    bool RunFileDialog(fw::FileDialog& box, HWND) override {
        browsedFrom = box.initialDir;
        box.fileName = pick;
        return !pick.empty();
    }
    bool OnlineTimerAvailable() override { return onlineTimer; }
    void OpenOnlineTimer(const quorvant::OnlineTimerInput& input) override { opened.push_back(input); }
    bool LightTheme() override { return true; }

    AlarmDialog() : engine(audio, sounds, tmrStopSound, tmrCheckActivePlaying), saved(volume, [](unsigned) {}) {
        fwtest::EnsureApp();
        SetAppPaths(BinaryDir() + L"bin\\Quorvant.exe", BinaryDir());
        auto machine = std::make_unique<PowerSchemeHive>();
        hive = machine.get();
        auto backend = std::make_unique<MemorySettingsBackend>();
        stored = backend.get();
        store = std::make_unique<TAppIni>(std::move(backend), std::move(machine));
        Settings = store.get();
        options = ProgramOptions(store.get());
        Lang = TKxLang{};
        Lang.Load(L"en", BinaryDir() + L"bin\\Langs");
        Lang.SoundNames = BuildSoundCatalogueFromFolder(
            SoundsFolder(), [](int n, const std::wstring& fallback) { return Lang.GetText(n, fallback); }, L" ",
            Lang.NoneText);
        sounds.SetSoundNames(&Lang.SoundNames);
        sounds.SetPlayButton(&playButton);
        engine.InitSoundEngine(fw::App().Handle());

        services.sound = &engine;
        services.volume = &volume;
        services.savedVolume = &saved;
        services.wake = this;
        services.random = this;
        services.system = this;
        services.options = &options;
        form = fw::CreateForm<TAlarmForm>(services);
    }
    ~AlarmDialog() override {
        form.reset();
        engine.FreeSoundEngine();
        fw::SelectSkin(fw::looks::Office2019Colorful);
        Settings = nullptr;
    }
    // The dialog made anew in a skin, as a theme switch makes it.
    void RecreateIn(const std::wstring& skin) {
        form.reset();
        fw::SelectSkin(skin);
        form = fw::CreateForm<TAlarmForm>(services);
    }

    // Shows the dialog for record and runs inside once it is up; the result of the dialog.
    bool Run(TTimerRecord& record, const std::function<void()>& inside) {
        // Execute does not return until the dialog closes, so the test's steps are queued first
        // and run from the timer inside the dialog's own message loop.
        fw::Timer::After(30, [&] {
            inside();
            // Closes the dialog if the steps did not, also when a failed ASSERT left them early;
            // otherwise Execute would never return. A test whose steps press no button therefore
            // ends with Cancel and gets false.
            if (form->IsModal() && form->GetModalResult() == fw::ModalResult::None) form->btnCancel.Click();
        });
        return form->Execute(record);
    }
    std::optional<std::wstring> StoredString(const std::wstring& name) {
        return store->ValueExists(name) ? std::optional(store->ReadString(name, L"")) : std::nullopt;
    }

    // The sound engine's picture switch reaches whichever dialog is made now.
    struct PlayButton : PlayButtonView {
        explicit PlayButton(std::unique_ptr<TAlarmForm>& f) : form(f) {}
        void SetPlayButtonPlaying(bool playing) override { form->SetPlayButtonPlaying(playing); }
        std::unique_ptr<TAlarmForm>& form;
    } playButton{form};
    AlarmFormServices services;
    LayerAudioApi audio;
    WinSoundServices sounds{[](unsigned, unsigned) {}};
    fw::Timer tmrStopSound, tmrCheckActivePlaying;
    SoundEngine engine;
    RecordedVolume volume;
    SavedSystemVolume saved;
    PowerSchemeHive* hive = nullptr;
    MemorySettingsBackend* stored = nullptr;
    std::unique_ptr<TAppIni> store;
    ProgramOptions options;
    bool wakeSupported = true;
    unsigned nextRandom = 4711;
    std::vector<std::wstring> urls;
    std::wstring pick, browsedFrom;
    bool onlineTimer = false;
    std::vector<quorvant::OnlineTimerInput> opened;
    std::unique_ptr<TAlarmForm> form;
};

// Unlike the bare record, this one has a catalogue sound and a volume level, so that the dialog
// opens with something to play.
TTimerRecord Countdown(int32_t seconds, const std::wstring& label = L"Tea") {
    TTimerRecord r;
    r.CountdownSeconds = r.RemainingSeconds = seconds;
    r.AlarmTime = kNow;
    r.Label = label;
    r.Sound = L"Glow";
    r.VolumeLevel = 40;
    return r;
}

// Open for a timer at the system's dpi and moved to monitors of 144, 192 and 96 dpi, the dialog lays
// out as the dialog opened on each: its size, every control's bounds and font, the sound row fitted
// to its captions, the volume row and the buttons' pictures.
TEST_F(AlarmDialog, ADpiChangeLaysTheDialogOutAsTheDialogMadeAtThatDpi) {
    TTimerRecord record = Countdown(90);
    record.VolumeOn = true;
    for (int dpi : {144, 192, 96}) {
        std::vector<std::string> expected;
        SIZE size{};
        {
            fwtest::ScopedMonitorDpi monitors(dpi);
            auto made = fw::CreateForm<TAlarmForm>(services);
            fw::Timer::After(30, [&] {
                expected = fwtest::LayoutOf(made->Handle());
                size = SIZE{made->Width(), made->Height()};
                made->btnCancel.Click();
            });
            made->Execute(record);
        }
        std::vector<std::string> changed;
        Run(record, [&] {
            fwtest::SendDpiChange(form->Handle(), dpi, {form->Left(), form->Top()}, size);
            changed = fwtest::LayoutOf(form->Handle());
        });
        EXPECT_EQ(changed, expected) << dpi << " dpi";
    }
}

// The play and web-site buttons take the main pictures by the dialog's own rule (16 still at 120
// dpi, where the main window takes 24): at 96 dpi, and at 120, 144 and 192 in rigs of their own
// (ui_menu_glyphs_*).
TEST_F(AlarmDialog, PictureButtonsShowThePicturesOfTheWindowsScale) {
    ASSERT_TRUE(fwtest::ScreenHasTheRigsDpi()) << GetDpiForSystem() << " dpi";
    const int size = fwtest::AtScreenDpi({{96, 16}, {120, 16}, {144, 24}, {192, 32}});
    ASSERT_NE(size, 0) << "no size for " << ScreenDpi() << " dpi";
    for (const fw::Button* b : {&form->btnPlaySound, &form->btnOpenWebsite}) {
        ASSERT_NE(b->Images(), nullptr);
        EXPECT_EQ(b->Images()->Size(), size);
    }
}

TEST_F(AlarmDialog, EnteredLengthsAreStoredAndComeBackSplit) {
    struct Case {
        const wchar_t *h, *m, *s;
        int32_t stored;
        int32_t h2, m2, s2;
    };
    // The third row is over the 32-bit limit and is held at 2147483647 seconds, which splits into
    // 439200 hours, 9439394 minutes and 7 seconds. In the last row the hours box itself cuts the
    // entry to 439200, and 439200 * 3600 = 1581120000 still fits.
    const Case cases[] = {
        {L"0", L"0", L"3", 3, 0, 0, 3},
        {L"0", L"125", L"0", 7500, 2, 5, 0},
        {L"439200", L"26352000", L"0", 2147483647, 439200, 9439394, 7},
        {L"999999999", L"0", L"0", 439200 * 3600, 439200, 0, 0}, // the box keeps its maximum
    };
    for (const Case& c : cases) {
        TTimerRecord r = Countdown(60);
        // Fixes the current time at kNow for this turn of the loop.
        ManualClock clock(kNow);
        ASSERT_TRUE(Run(r, [&] {
            form->edtHours.SetText(c.h);
            form->edtMinutes.SetText(c.m);
            form->edtSeconds.SetText(c.s);
            form->btnOk.Click();
        }));
        EXPECT_EQ(r.CountdownSeconds, c.stored) << c.h << " " << c.m << " " << c.s;
        EXPECT_EQ(r.RemainingSeconds, c.stored);
        EXPECT_TRUE(r.Enabled);
        // The second showing works on a copy and ends with Cancel, so comparing it with r shows
        // that merely opening the dialog changes nothing.
        TTimerRecord again = r;
        ASSERT_FALSE(Run(again, [&] {
            EXPECT_EQ(form->edtHours.Value(), c.h2);
            EXPECT_EQ(form->edtMinutes.Value(), c.m2);
            EXPECT_EQ(form->edtSeconds.Value(), c.s2);
        }));
        EXPECT_EQ(again, r); // Cancel
    }
}

TEST_F(AlarmDialog, DateTimeTimerShowsZeroPartsAndItsMomentAndAnInvalidDateBecomesToday) {
    TTimerRecord r = Countdown(0);
    r.CountdownSeconds = kDateTimeTimer;
    r.AlarmTime = *DateTime::FromParts(2026, 12, 24, 18, 30, 0);
    r.OnZeroOccurs = Recurrence::Daily;
    ManualClock clock(kNow);
    ASSERT_TRUE(Run(r, [&] {
        EXPECT_TRUE(form->rbDateTime.Checked());
        EXPECT_TRUE(form->gbDateTime.Visible());
        EXPECT_FALSE(form->gbCountdown.Visible());
        // The hours box is hidden in this mode, so the focus has to start in the date box.
        EXPECT_EQ(GetFocus(), form->edtDateTime.Handle());
        EXPECT_EQ(form->edtHours.Value() + form->edtMinutes.Value() + form->edtSeconds.Value(), 0);
        EXPECT_EQ(form->edtDateTime.Value(), (DateTimeParts{2026, 12, 24, 18, 30, 0}));
        EXPECT_EQ(form->cbOccurs.ItemIndex(), Recurrence::Daily);
        form->btnOk.Click();
    }));
    EXPECT_EQ(r.AlarmTime, *DateTime::FromParts(2026, 12, 24, 18, 30, 0));
    EXPECT_EQ(r.CountdownSeconds, kDateTimeTimer);

    ASSERT_TRUE(Run(r, [&] {
        form->edtDateTime.SetText(L"no date at all");
        form->btnOk.Click();
    }));
    DateTimeParts today = SystemLocalTime().Parts();
    // Built from year, month and day alone, so the moment is the start of today.
    EXPECT_EQ(r.AlarmTime, *DateTime::FromParts(today.year, today.month, today.day));

    // Switched to countdown mode: a zero-length countdown.
    ASSERT_TRUE(Run(r, [&] {
        form->rbCountdown.SetChecked(true);
        // The click handler is called directly, so that the mode change is applied whether or not
        // SetChecked triggers it.
        form->rbModeClick();
        EXPECT_TRUE(form->gbCountdown.Visible());
        form->btnOk.Click();
    }));
    EXPECT_EQ(r.CountdownSeconds, 0);
    // Length 0 added to the clock's time, which is still held at kNow.
    EXPECT_EQ(r.AlarmTime, kNow);
}

TEST_F(AlarmDialog, LabelFloatingWindowAndFlags) {
    const std::wstring geometry = L"0100020003000400050006000700080009";
    TTimerRecord r = Countdown(60);
    r.Window = L"123      " + geometry;
    ASSERT_TRUE(Run(r, [&] {
        EXPECT_TRUE(form->chkWindow.Checked());
        EXPECT_EQ(GetFocus(), form->edtHours.Handle());
        // An empty label is replaced by the language's word for a timer on OK.
        form->memoLabel.SetText(L"");
        form->chkWindow.SetChecked(false);
        form->chkSnooze.SetChecked(true);
        form->btnOk.Click();
    }));
    EXPECT_EQ(r.Label, L"Timer");
    // Unchecking blanks the nine characters of the identity and keeps the geometry, so the window
    // can come back in its old place.
    EXPECT_EQ(r.Window, L"         " + geometry);
    EXPECT_TRUE(r.Snooze);

    // Six digits, so three blanks fill the field up to nine characters in the text expected below.
    nextRandom = 998877;
    ASSERT_TRUE(Run(r, [&] {
        EXPECT_FALSE(form->chkWindow.Checked());
        EXPECT_EQ(form->memoLabel.Text(), L"Timer");
        // Line breaks in a label must survive the way through the box and the record.
        form->memoLabel.SetText(L"Line one\r\nLine two");
        form->chkWindow.SetChecked(true);
        form->btnOk.Click();
    }));
    EXPECT_EQ(r.Window, L"998877   " + geometry);
    EXPECT_EQ(r.Label, L"Line one\r\nLine two");
}

// The defaults for new input are written when a control changes and not on OK, so Cancel leaves
// the record alone but keeps them.
TEST_F(AlarmDialog, CancelKeepsTheRecordButTheDefaultsChosen) {
    TTimerRecord r = Countdown(60);
    r.VolumeOn = false;
    TTimerRecord before = r;
    ASSERT_FALSE(Run(r, [&] {
        EXPECT_FALSE(form->trbVolume.Visible());
        // Has to be checked before the first change below, since each of those handlers writes a
        // default.
        EXPECT_TRUE(stored->Values().empty()); // showing writes nothing
        form->cbSound.SetText(L"(None)");
        // Setting the text and calling the handler are separate steps here, so the test decides
        // when the change takes effect.
        form->cbSoundChange();
        EXPECT_FALSE(form->btnPlaySound.Enabled());
        form->chkVolumeOn.SetChecked(true);
        form->chkVolumeOnClick();
        EXPECT_TRUE(form->trbVolume.Visible());
        form->trbVolume.SetPosition(65);
        form->trbVolumeChange();
        EXPECT_EQ(form->lblVolume.Caption(), L"65%");
        form->btnCancel.Click();
    }));
    EXPECT_EQ(r, before);
    // "(None)" is stored as an empty name. The fallback "x" tells a stored empty name from a
    // missing one.
    EXPECT_EQ(store->ReadString(L"DefaultSoundName", L"x"), L"");
    // The fallbacks false and 0 differ from the expected values, so a setting that was never
    // written fails.
    EXPECT_EQ(store->ReadBool(L"DefaultVolumeOn", false), true);
    EXPECT_EQ(store->ReadInteger(L"DefaultVolumeLevel", 0), 65);
}

TEST_F(AlarmDialog, PlayButtonTogglesAHeardPreviewAndHidingStopsIt) {
    TTimerRecord r = Countdown(60);
    r.VolumeOn = true;
    r.VolumeLevel = 30;
    // Marks the point in the rig's capture from which the preview is measured. Without a capture
    // the checks of the heard sound are left out, and the engine's state is still checked.
    CaptureMark mark;
    ASSERT_FALSE(Run(r, [&] {
        EXPECT_TRUE(form->btnPlaySound.Enabled());
        form->btnPlaySoundClick();
        EXPECT_TRUE(engine.IsAlarmSoundPlaying());
        // The button shows image 26 while a sound plays and image 25 when it is silent.
        EXPECT_EQ(form->btnPlaySound.ImageIndex(), 26);
        // The mute is lifted before the record's level of 30 is set, and no other call may come in
        // between or after.
        EXPECT_EQ(volume.calls, (std::vector<std::wstring>{L"unmute", L"volume 30"}));
        // Heard before it is stopped: the output may start late on a busy machine.
        fwtest::PumpUntil([&] { return !mark.Available() || Measure(mark.SamplesSince()).soundSeconds > 0.2; });
        form->btnPlaySoundClick();
        EXPECT_FALSE(engine.IsAlarmSoundPlaying());
        EXPECT_EQ(form->btnPlaySound.ImageIndex(), 25);
        // Left playing on purpose: Run now cancels the dialog, and closing it has to stop the
        // sound.
        form->btnPlaySoundClick(); // and again
        EXPECT_TRUE(engine.IsAlarmSoundPlaying());
    }));
    EXPECT_FALSE(engine.IsAlarmSoundPlaying()); // the dialog hid
    if (mark.Available()) {
        EXPECT_GT(mark.Since().soundSeconds, 0.2);
    }
}

// Each change of the sound text starts a preview and stores the text as the default, even when it
// is only part of a name.
TEST_F(AlarmDialog, TypingPreviewsAndStoresTheDefaultSound) {
    TTimerRecord r = Countdown(60);
    ASSERT_FALSE(Run(r, [&] {
        form->cbSound.SetText(L"Bells");
        form->cbSoundChange();
        EXPECT_TRUE(engine.IsAlarmSoundPlaying());
        EXPECT_EQ(store->ReadString(L"DefaultSoundName", L""), L"Bells");
        form->cbSound.SetText(L"Bel"); // no playable sound: the beep melody, no box
        form->cbSoundChange();
        // The incomplete name must also end the preview of "Bells" that was still running.
        EXPECT_FALSE(engine.IsAlarmSoundPlaying());
        EXPECT_EQ(store->ReadString(L"DefaultSoundName", L""), L"Bel");
    }));
}

TEST_F(AlarmDialog, BrowseShowsACatalogueNameOrTheFullPath) {
    TTimerRecord r = Countdown(60);
    ASSERT_FALSE(Run(r, [&] {
        // A file of the sounds folder whose name is in the catalogue is shown by that name,
        // without path or ending.
        pick = SoundsFolder() + L"Harp.mp3";
        form->btnSoundFileClick();
        // The box held "Glow", which has no folder of its own, and none was kept yet, so browsing
        // starts in the sounds folder.
        EXPECT_EQ(browsedFrom, SoundsFolder());
        EXPECT_EQ(form->cbSound.Text(), L"Harp");
        EXPECT_EQ(store->ReadString(L"DefaultSoundName", L""), L"Harp");
        // A file from elsewhere keeps its full path, which also sets the folder where the next
        // browsing starts.
        pick = BinaryDir() + L"tests\\alarm\\media\\tone.wav";
        form->btnSoundFileClick();
        EXPECT_EQ(form->cbSound.Text(), pick);
        // An empty pick makes the dialog report a cancel, after which the text must be unchanged.
        pick.clear(); // cancelled: starts in the folder of the text shown
        form->btnSoundFileClick();
        EXPECT_EQ(browsedFrom, BinaryDir() + L"tests\\alarm\\media");
        EXPECT_EQ(form->cbSound.Text(), BinaryDir() + L"tests\\alarm\\media\\tone.wav");
    }));
}

TEST_F(AlarmDialog, WakeOptionFollowsSupportAndThePowerScheme) {
    struct Case {
        bool supported;
        std::optional<uint32_t> ac, dc;
        bool offered;
    };
    // With support present, missing indexes count as allowed, and so do two indexes of 1. An index
    // of 0 for battery power alone is enough to withdraw the option, and without support the
    // indexes do not matter.
    const Case cases[] = {
        {true, std::nullopt, std::nullopt, true}, {true, 1, 1, true}, {true, 1, 0, false}, {false, 1, 1, false}};
    for (const Case& c : cases) {
        wakeSupported = c.supported;
        hive->ac = c.ac;
        hive->dc = c.dc;
        TTimerRecord r = Countdown(60);
        r.WakeUp = true;
        ASSERT_TRUE(Run(r, [&] {
            EXPECT_EQ(form->chkWakeup.Enabled(), c.offered);
            EXPECT_EQ(form->lblWakeup.Visible(), !c.offered);
            // When the option is withdrawn, the box loses its caption and lblWakeup appears as a
            // link in its place.
            EXPECT_EQ(form->chkWakeup.Caption(), c.offered ? L"Wake up computer from a sleep mode" : L"");
            EXPECT_TRUE(form->chkWakeup.Checked()); // the stored flag stays as it was
            if (!c.offered) form->lblWakeupClick();
            form->btnOk.Click();
        }));
        // The flag must survive OK even where the option was disabled, or editing a timer on such
        // a machine would quietly clear it.
        EXPECT_TRUE(r.WakeUp);
    }
    // Two of the four cases withdraw the option and click the link. ASSERT, because urls[0] is
    // read next.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].find(L"/waketimers/"), std::wstring::npos);
}

TEST_F(AlarmDialog, OpenWebSiteTakesTheControlsAsTheyAreAndStoresNothing) {
    EXPECT_FALSE(form->btnOpenWebsite.Visible()); // no online timer in this language
    onlineTimer = true;
    // The dialog was created while no online timer was available. ApplyLanguage asks the service
    // again and shows the button.
    form->ApplyLanguage();
    EXPECT_TRUE(form->btnOpenWebsite.Visible());
    TTimerRecord r = Countdown(60);
    TTimerRecord before = r;
    ManualClock clock(kNow);
    ASSERT_FALSE(Run(r, [&] {
        // The record opens as 0:01:00, so replacing the minutes with 90 gives 90 * 60 = 5400
        // seconds.
        form->edtMinutes.SetText(L"90");
        form->memoLabel.SetText(L"Pasta");
        form->btnOpenWebsiteClick();
    }));
    // The typed values go to the online timer only; the record passed in must come back untouched.
    EXPECT_EQ(r, before);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].enabled);
    EXPECT_EQ(opened[0].length, 5400);
    EXPECT_EQ(opened[0].label, L"Pasta");
    EXPECT_EQ(opened[0].sound, L"Glow");
}

TEST_F(AlarmDialog, LayoutTabOrderAndScreenshot) {
    TTimerRecord r = Countdown(60);
    r.VolumeOn = true;
    ASSERT_FALSE(Run(r, [&] {
        // The volume line is placed from the check box's text.
        EXPECT_EQ(form->trbVolume.Left(), form->chkVolumeOn.Left() + form->chkVolumeOn.Width());
        EXPECT_EQ(form->lblVolume.Left(), form->trbVolume.Left() + form->trbVolume.Width());
        EXPECT_EQ(form->ClientWidth(), form->btnCancel.Left() + form->btnCancel.Width() + form->Scale(16));
        // Tab runs from the top down: each stop lies lower than (or level with and right of) the one before.
        std::vector<HWND> stops;
        HWND first = GetNextDlgTabItem(form->Handle(), nullptr, FALSE);
        for (HWND h = first; h && (stops.empty() || h != first) && stops.size() < 40;
             h = GetNextDlgTabItem(form->Handle(), h, FALSE))
            stops.push_back(h);
        ASSERT_GE(stops.size(), 15u);
        RECT prev{};
        GetWindowRect(stops[0], &prev);
        for (size_t i = 1; i < stops.size(); ++i) {
            RECT now{};
            GetWindowRect(stops[i], &now);
            EXPECT_TRUE(now.top > prev.top - 4 || now.left > prev.left) << i;
            prev = now;
        }
        // The play button is a stop of its own, right after the sound box, and Space plays.
        auto at = [&](HWND h) { return std::find(stops.begin(), stops.end(), h) - stops.begin(); };
        EXPECT_EQ(at(form->btnPlaySound.Handle()), at(form->cbSound.Handle()) + 1);
        form->cbSound.SetFocus();
        fwtest::PostKey(GetFocus(), VK_TAB);
        fwtest::PumpPosted();
        EXPECT_EQ(GetFocus(), form->btnPlaySound.Handle());
        fwtest::PostKey(GetFocus(), VK_SPACE);
        fwtest::PumpUntil([&] { return engine.IsAlarmSoundPlaying(); });
        EXPECT_TRUE(engine.IsAlarmSoundPlaying());
        EXPECT_EQ(form->btnPlaySound.ImageIndex(), 26);
    }));
}

// What the user reads: the client area in the skin's colours and every text standing out from
// its ground, in light and night mode; at 120, 144 and 192 dpi in rigs of those dpis
// (ui_alarm_dialog_*dpi).
// The pictures stay in the build folder: alarm-dialog-<light|night>[-datetime]-<dpi>.bmp.
TEST_F(AlarmDialog, BothLooksPaintTheClientAreaAndEveryTextReads) {
    ASSERT_TRUE(fwtest::ScreenHasTheRigsDpi()) << GetDpiForSystem() << " dpi";
    onlineTimer = true;
    const std::pair<const char*, std::wstring> looks[] = {{"light", fw::looks::Office2019Colorful},
                                                           {"night", fw::looks::Office2019Black}};
    for (const auto& [name, skin] : looks) {
        RecreateIn(skin);
        const fw::Look& look = fw::CurrentLook();
        for (bool dateTime : {false, true}) {
            SCOPED_TRACE(std::string(name) + (dateTime ? " date-time" : " countdown"));
            // The date-time picture has the wake-up line as its link.
            hive->ac = 1;
            hive->dc = dateTime ? 0 : 1;
            TTimerRecord r = Countdown(60);
            r.VolumeOn = true;
            if (dateTime) r.CountdownSeconds = kDateTimeTimer;
            ASSERT_FALSE(Run(r, [&] {
                HWND h = form->Handle();
                SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                EXPECT_TRUE(fwtest::PumpUntilSteady(h));
                RECT frame{};
                GetWindowRect(h, &frame);
                ASSERT_LE(frame.bottom, GetSystemMetrics(SM_CYSCREEN)) << "the screen is too small for the dialog";
                fwtest::ScreenPixels shot = fwtest::CaptureClient(h);
                shot.SaveBmp(BuildFolder() + L"\\alarm-dialog-" + std::wstring(name, name + strlen(name)) +
                             (dateTime ? L"-datetime-" : L"-") + std::to_wstring(GetDpiForSystem()) + L".bmp");
                auto rect = [&](const fw::Window& w) { return fwtest::ChildRect(w.Handle(), h); };
                // The ground right of the boxes and an edit in the skin's colours.
                EXPECT_EQ(shot.Dominant(RECT{form->Scale(412), 0, shot.Width(), shot.Height()}), look.Face());
                RECT memo = rect(form->memoLabel);
                InflateRect(&memo, -form->Scale(4), -form->Scale(4));
                EXPECT_EQ(shot.Dominant(memo), look.ContentBackground());
                // Every text: its strongest ink against the ground it stands on. Check and radio
                // boxes from right of their box.
                struct Text {
                    const fw::Window* control;
                    int from; // 96-dpi pixels of the control's left part that are not text
                };
                std::vector<Text> texts = {
                    {&form->rbCountdown, 18},   {&form->rbDateTime, 18},     {&form->lblLabel, 0},
                    {&form->chkWindow, 18},     {&form->chkShowMessage, 18}, {&form->lblSound, 0},
                    {&form->btnSoundFile, 0},   {&form->chkVolumeOn, 18},    {&form->lblVolume, 0},
                    {&form->chkSoundLoop, 18},  {&form->chkSnooze, 18},      {&form->chkMonitorOn, 18},
                    {&form->btnOpenWebsite, 24}, {&form->btnOk, 0},          {&form->btnCancel, 0}};
                if (dateTime) {
                    texts.insert(texts.end(), {{&form->lblDateTime, 0}, {&form->lblOccurs, 0}, {&form->lblWakeup, 0}});
                } else {
                    texts.insert(texts.end(), {{&form->lblHours, 0},
                                               {&form->lblMinutes, 0},
                                               {&form->lblSeconds, 0},
                                               {&form->lblOnZero, 0},
                                               {&form->chkMetronome, 18},
                                               {&form->chkWakeup, 18}});
                }
                for (const Text& t : texts) {
                    ASSERT_TRUE(IsWindowVisible(t.control->Handle())) << t.control->Text();
                    RECT area = rect(*t.control);
                    area.left += form->Scale(t.from);
                    COLORREF ground = shot.Dominant(area);
                    EXPECT_GE(fwtest::Contrast(shot.Ink(area, ground), ground), 4.5) << t.control->Text();
                }
                // The group box's caption, on the dialog's ground.
                RECT group = rect(form->gbAlarm);
                RECT caption{group.left + form->Scale(8), group.top, group.left + form->Scale(50), group.top + form->Scale(12)};
                EXPECT_GE(fwtest::Contrast(shot.Ink(caption, look.Face()), look.Face()), 4.5);
            }));
        }
    }
}

} // namespace

namespace {

// The editor makes its dialog at the first opening, not before: a switch of the look and of the
// language before then shows in the dialog when it opens.
TEST_F(AlarmDialog, TheFirstOpeningMakesTheDialogInTheLookAndLanguageOfThatMoment) {
    form.reset();
    TAlarmEditor editor(services);
    sounds.SetPlayButton(&editor);
    editor.Recreate(); // a switch of the look while nothing is made
    editor.RefreshPictures();
    EXPECT_FALSE(editor.Made());
    EXPECT_FALSE(editor.IsOpen());

    fw::SelectSkin(fw::looks::Office2019Black);
    editor.Recreate();
    Lang.Load(L"de", ShippedLangsFolder());
    EXPECT_FALSE(editor.Made());
    const fw::Look night(fw::LookByName(fw::looks::Office2019Black));
    TTimerRecord r = Countdown(60);
    bool shown = false;
    fw::Timer::After(30, [&] {
        TAlarmForm& open = editor.Form();
        EXPECT_TRUE(fwtest::PumpUntilSteady(open.Handle()));
        fwtest::ScreenPixels shot = fwtest::CaptureClient(open.Handle());
        EXPECT_EQ(shot.Dominant(RECT{open.Scale(412), 0, shot.Width(), shot.Height()}), night.Face());
        EXPECT_EQ(open.rbDateTime.Caption(), L"Bis (ab) Datum und Uhrzeit z\u00e4hlen");
        shown = true;
        open.btnCancel.Click();
    });
    EXPECT_FALSE(editor.Edit(r));
    EXPECT_TRUE(shown);
}

// The editor behind the list commands across a switch of the look: a closed dialog is made anew
// at once; an open one keeps the user's input, shows the new look at once and is made anew as it
// closes.
TEST_F(AlarmDialog, ALookSwitchMakesTheDialogAnewAndWaitsForAnOpenOne) {
    form.reset();
    TAlarmEditor editor(services);
    sounds.SetPlayButton(&editor);
    auto ground = [](TAlarmForm& f) {
        fwtest::ScreenPixels shot = fwtest::CaptureClient(f.Handle());
        return shot.Dominant(RECT{f.Scale(412), 0, shot.Width(), shot.Height()});
    };
    const fw::Look light(fw::LookByName(fw::looks::Office2019Colorful)), night(fw::LookByName(fw::looks::Office2019Black));

    HWND first = editor.Form().Handle();
    fw::SelectSkin(fw::looks::Office2019Black);
    editor.Recreate();
    HWND second = editor.Form().Handle();
    EXPECT_FALSE(IsWindow(first));
    ASSERT_TRUE(IsWindow(second));

    TTimerRecord r = Countdown(60);
    bool shown = false;
    fw::Timer::After(30, [&] {
        TAlarmForm& open = editor.Form();
        EXPECT_TRUE(fwtest::PumpUntilSteady(open.Handle()));
        EXPECT_EQ(ground(open), night.Face());
        open.memoLabel.SetText(L"Typed before the switch");
        fw::SelectSkin(fw::looks::Office2019Colorful);
        editor.Recreate();
        EXPECT_TRUE(fwtest::PumpUntilSteady(open.Handle()));
        EXPECT_EQ(&editor.Form(), &open); // still the same dialog, in the new look
        EXPECT_EQ(open.Handle(), second);
        EXPECT_EQ(ground(open), light.Face());
        EXPECT_EQ(open.memoLabel.Text(), L"Typed before the switch");
        shown = true;
        open.btnOk.Click();
    });
    ASSERT_TRUE(editor.Edit(r));
    EXPECT_TRUE(shown);
    EXPECT_EQ(r.Label, L"Typed before the switch");
    // Closed: made anew in the light look.
    EXPECT_FALSE(IsWindow(second));
    ASSERT_TRUE(IsWindow(editor.Form().Handle()));
    fw::Timer::After(30, [&] {
        EXPECT_TRUE(fwtest::PumpUntilSteady(editor.Form().Handle()));
        EXPECT_EQ(ground(editor.Form()), light.Face());
        editor.Form().btnCancel.Click();
    });
    EXPECT_FALSE(editor.Edit(r));
}

} // namespace
