// The volume object against a fake endpoint (a real COM object of ours) and a fake mixer, and the
// real endpoint lookup of the system.
#include "alarm/Volume_win.h"

#include <gtest/gtest.h>

#include <mfapi.h>
#include <mfidl.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The context that level and mute changes must carry; Check() compares it by value.
const GUID kContext = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The endpoint master volume as Windows implements it: a scalar level and a mute flag, with the
// context of every change recorded.
class FakeEndpointVolume : public IAudioEndpointVolume {
public:
    float level = 0.5f;
    BOOL muted = FALSE;
    // Makes both getters fail while the setters go on working.
    bool failReads = false;
    std::vector<std::string> changes;
    // Wrong contexts are counted and not refused, so the change still takes place and a test can
    // assert the count.
    int badContexts = 0;

    // Follows the COM rule: a successful query adds a reference for the caller, and a failed one
    // sets the pointer to null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IAudioEndpointVolume)) {
            *out = static_cast<IAudioEndpointVolume*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Does not delete at zero. A reference left behind shows up as a count above the initial 1.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; } // lives on the test's stack

    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float value, LPCGUID context) override {
        Check(context);
        // A level outside 0 to 1 is refused and not recorded, so a caller that forgot to limit it
        // would leave the old level in place.
        if (value < 0 || value > 1) return E_INVALIDARG;
        level = value;
        // Rounded to whole percent, because a float such as 0.8f is not exactly 0.8 and cutting it
        // off could lose one.
        changes.push_back("level " + std::to_string(static_cast<int>(std::lround(value * 100))));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* value) override {
        if (failReads) return E_FAIL;
        *value = level;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMute(BOOL value, LPCGUID context) override {
        Check(context);
        muted = value;
        changes.push_back(value ? "mute" : "unmute");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMute(BOOL* value) override {
        if (failReads) return E_FAIL;
        *value = muted;
        return S_OK;
    }
    // Not used by the volume object.
    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return E_NOTIMPL; }
    // Decibel, channel and step calls leave an entry in changes, so a test that compares the list
    // exactly also fails when one of them is used.
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return Unexpected(); }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override { return E_NOTIMPL; }

    // Starts at 1 for the test's own reference.
    ULONG refs = 1;

private:
    void Check(LPCGUID context) {
        if (!context || *context != kContext) ++badContexts;
    }
    HRESULT Unexpected() {
        changes.push_back("unexpected call");
        return E_NOTIMPL;
    }
};

class FakeEndpointSource : public EndpointSource {
public:
    explicit FakeEndpointSource(FakeEndpointVolume& endpoint) : endpoint_(endpoint) {}
    int acquired = 0;
    bool fail = false;
    // Counts the attempt before it can fail. On success the added reference belongs to the caller;
    // on failure the caller gets null.
    HRESULT Acquire(IAudioEndpointVolume** out) override {
        ++acquired;
        *out = nullptr;
        if (fail) return E_FAIL;
        endpoint_.AddRef();
        *out = &endpoint_;
        return S_OK;
    }

private:
    FakeEndpointVolume& endpoint_;
};

// A legacy mixer: destination lines and their volume and mute controls.
class FakeMixer : public MixerApi {
public:
    struct Line {
        DWORD flags, type, id;
    };
    // One active speaker line by default, with the id 7 under which the constructor files its
    // controls.
    std::vector<Line> lines = {{MIXERLINE_LINEF_ACTIVE, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 7}};
    std::map<std::pair<DWORD, DWORD>, MIXERCONTROLW> controls; // (line, type) -> control
    std::map<DWORD, DWORD> values;                             // control id -> value
    // Control ids whose value cannot be read. Setting them still works.
    std::set<DWORD> unreadable;
    bool open = false;

    FakeMixer() {
        AddControl(7, MIXERCONTROL_CONTROLTYPE_VOLUME, 11, 0, 65535);
        AddControl(7, MIXERCONTROL_CONTROLTYPE_MUTE, 12, 0, 1);
        // 13107 is a fifth of 65535. With whole steps of 655 it reads as 13107 / 655 = 20.
        values[11] = 13107; // 20 %
        values[12] = 1;     // muted
    }
    // Replaces a control of the same line and type. It gives the control no value, and
    // GetControlDetails() fails until values has an entry for the id.
    void AddControl(DWORD line, DWORD type, DWORD id, DWORD minimum, DWORD maximum) {
        MIXERCONTROLW control{};
        control.dwControlID = id;
        control.dwControlType = type;
        control.Bounds.dwMinimum = minimum;
        control.Bounds.dwMaximum = maximum;
        controls[{line, type}] = control;
    }

    // Expects a window callback and hands out a made-up handle, which the other methods ignore.
    MMRESULT Open(HMIXER* mixer, UINT, DWORD_PTR, DWORD_PTR, DWORD flags) override {
        EXPECT_EQ(flags, static_cast<DWORD>(CALLBACK_WINDOW));
        *mixer = reinterpret_cast<HMIXER>(0x1234);
        open = true;
        return MMSYSERR_NOERROR;
    }
    MMRESULT Close(HMIXER) override {
        open = false;
        return MMSYSERR_NOERROR;
    }
    MMRESULT GetDevCaps(UINT_PTR, MIXERCAPSW* caps) override {
        *caps = {};
        caps->cDestinations = static_cast<DWORD>(lines.size());
        return MMSYSERR_NOERROR;
    }
    MMRESULT GetLineInfo(HMIXEROBJ, MIXERLINEW* line, DWORD flags) override {
        // Answers lookups by destination index alone. The mask lets the flags carry other bits,
        // such as the kind of handle passed.
        if ((flags & MIXER_GETLINEINFOF_QUERYMASK) != MIXER_GETLINEINFOF_DESTINATION) return MMSYSERR_INVALFLAG;
        if (line->dwDestination >= lines.size()) return MIXERR_INVALLINE;
        const Line& l = lines[line->dwDestination];
        line->fdwLine = l.flags;
        line->dwComponentType = l.type;
        line->dwLineID = l.id;
        return MMSYSERR_NOERROR;
    }
    MMRESULT GetLineControls(HMIXEROBJ, MIXERLINECONTROLSW* query, DWORD) override {
        // Copies a single control, so the caller's buffer needs room for one. A line without that
        // type of control gives an error, as for a line without mute.
        auto it = controls.find({query->dwLineID, query->dwControlType});
        if (it == controls.end()) return MIXERR_INVALCONTROL;
        *query->pamxctrl = it->second;
        return MMSYSERR_NOERROR;
    }
    MMRESULT GetControlDetails(HMIXEROBJ, MIXERCONTROLDETAILS* details, DWORD) override {
        // An id that has no stored value fails the same way as one marked unreadable.
        if (unreadable.count(details->dwControlID) || !values.count(details->dwControlID)) return MIXERR_INVALCONTROL;
        static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue = values[details->dwControlID];
        return MMSYSERR_NOERROR;
    }
    MMRESULT SetControlDetails(HMIXEROBJ, MIXERCONTROLDETAILS* details, DWORD) override {
        // Stored without checking the control's bounds, so a value that wrapped or overshot would
        // be seen by the test.
        values[details->dwControlID] = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue;
        return MMSYSERR_NOERROR;
    }
};

// Puts the endpoint path on top of the fakes. The volume objects made here refer to mixer and
// source, so they must not outlive the fixture.
struct VistaVolume : ::testing::Test {
    FakeEndpointVolume endpoint;
    FakeEndpointSource source{endpoint};
    FakeMixer mixer;
    std::vector<std::wstring> log;

    // Starts at 20 % and muted, the same state as the fake mixer.
    VistaVolume() {
        endpoint.level = 0.2f;
        endpoint.muted = TRUE;
    }
    // The third argument selects the endpoint; LegacyVolume passes false. The result is built
    // directly in the caller's variable, so no second object shares the endpoint reference.
    TVolumeSetForm Make() {
        return TVolumeSetForm(mixer, source, true, nullptr, [this](const std::wstring& line) { log.push_back(line); });
    }
};

TEST_F(VistaVolume, ReadsLevelAndMuteFromTheEndpoint) {
    TVolumeSetForm volume = Make();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Create Volume Form"}));
    EXPECT_TRUE(volume.Usable());
    // A fixed 100 on the endpoint path, although the fake mixer's range would give a step of 655.
    EXPECT_EQ(volume.Step(), 100u);
    EXPECT_EQ(volume.GetSystemVolume(), 20);
    EXPECT_TRUE(volume.GetSystemMute());
    // 0.455 is 45.5 %, which would read as 45 if it were cut off.
    endpoint.level = 0.455f;
    EXPECT_EQ(volume.GetSystemVolume(), 46); // rounded
    EXPECT_EQ(source.acquired, 1);           // reads use the endpoint held since creation
}

// Opening the mixer starts the system's audio services in the process: only a first question does.
TEST_F(VistaVolume, OpensTheMixerAndTheEndpointAtTheFirstQuestion) {
    TVolumeSetForm volume = Make();
    EXPECT_FALSE(mixer.open);
    EXPECT_EQ(source.acquired, 0);
    // A plain read is enough to open both; there is no separate call to do so.
    EXPECT_EQ(volume.GetSystemVolume(), 20);
    EXPECT_TRUE(mixer.open);
    EXPECT_EQ(source.acquired, 1);
}

TEST_F(VistaVolume, AnAlarmOnAMutedSystemAndTheRestore) {
    TVolumeSetForm volume = Make();
    std::vector<unsigned> waits;
    SavedSystemVolume saved(volume, [&](unsigned ms) { waits.push_back(ms); });

    saved.RememberSystemVolume();
    volume.SetSystemMute(false);
    volume.SetSystemVolume(80);
    EXPECT_FALSE(endpoint.muted);
    EXPECT_FLOAT_EQ(endpoint.level, 0.8f);

    // A second alarm before the first is dismissed changes the level, not the saved state.
    saved.RememberSystemVolume();
    volume.SetSystemMute(false);
    volume.SetSystemVolume(60);
    EXPECT_FLOAT_EQ(endpoint.level, 0.6f);

    saved.RestoreSystemVolume();
    // Remembering and changing do not wait; the single wait belongs to the restore.
    EXPECT_EQ(waits, (std::vector<unsigned>{100}));
    EXPECT_TRUE(endpoint.muted);
    EXPECT_FLOAT_EQ(endpoint.level, 0.2f);
    // Five entries for six setter calls: the second alarm's unmute found the endpoint unmuted and
    // wrote nothing.
    EXPECT_EQ(endpoint.changes, (std::vector<std::string>{"unmute", "level 80", "level 60", "mute", "level 20"}));
    EXPECT_EQ(endpoint.badContexts, 0);
    // The saved state's reads and every change looked the endpoint up again, so a new default
    // device is followed.
    EXPECT_EQ(source.acquired, 1 + 2 + 6);
}

TEST_F(VistaVolume, AStateThatCouldNotBeReadIsNotPutBack) {
    TVolumeSetForm volume = Make();
    SavedSystemVolume saved(volume, {});
    struct Case {
        const char* what;
        // Switches the failure on and off, so that it covers the remember and not the alarm or the
        // restore.
        std::function<void(bool)> unreadable;
    } cases[] = {
        {"endpoint reads fail", [&](bool on) { endpoint.failReads = on; }},
        {"no default device", [&](bool on) { source.fail = on; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        endpoint.level = 0.2f;
        endpoint.muted = TRUE;
        endpoint.changes.clear();
        c.unreadable(true);
        // In the second case an endpoint is still held from the first. The reads fail all the
        // same, because remembering looks the endpoint up afresh.
        saved.RememberSystemVolume();
        c.unreadable(false);
        volume.SetSystemMute(false);
        volume.SetSystemVolume(80);
        saved.RestoreSystemVolume();
        // Neither "level 0" nor "unmute" on the user's behalf: the alarm's own changes stay.
        EXPECT_EQ(endpoint.changes, (std::vector<std::string>{"unmute", "level 80"}));
    }
}

TEST_F(VistaVolume, LevelsOutOfRangeBecomeTheLimits) {
    TVolumeSetForm volume = Make();
    volume.SetSystemVolume(0);
    EXPECT_FLOAT_EQ(endpoint.level, 0.0f);
    // Unlimited, 150 would reach the endpoint as 1.5, be refused and leave the level at 0.
    volume.SetSystemVolume(150);
    EXPECT_FLOAT_EQ(endpoint.level, 1.0f);
    volume.SetSystemVolume(-5);
    EXPECT_FLOAT_EQ(endpoint.level, 0.0f);
    volume.SetSystemVolume(37);
    // 37 + 70 = 107, which stops at 100; lowering by 30 then gives 70.
    volume.RaiseVolume(70);
    EXPECT_FLOAT_EQ(endpoint.level, 1.0f);
    volume.LowerVolume(30);
    EXPECT_FLOAT_EQ(endpoint.level, 0.7f);
    EXPECT_EQ(volume.GetSystemVolume(), 70);
}

TEST_F(VistaVolume, AnUnreadableLegacyMuteControlMeansNoMuteState) {
    // Marked before the first question, which is when the mixer is opened.
    mixer.unreadable.insert(12);
    TVolumeSetForm volume = Make();
    EXPECT_FALSE(volume.GetSystemMute()); // although the endpoint is muted
    // The legacy mute control decides whether mute is supported at all, even when the endpoint
    // does the work. Without it the change is dropped and the endpoint stays muted.
    volume.SetSystemMute(false);
    EXPECT_TRUE(endpoint.muted);
    EXPECT_EQ(endpoint.changes, std::vector<std::string>{});
    volume.SetSystemVolume(50); // the level still works
    EXPECT_FLOAT_EQ(endpoint.level, 0.5f);
}

TEST_F(VistaVolume, WithoutAnEndpointNothingIsReadOrChanged) {
    source.fail = true;
    TVolumeSetForm volume = Make();
    EXPECT_FALSE(volume.Usable());
    EXPECT_EQ(volume.GetSystemVolume(), 0);
    EXPECT_FALSE(volume.GetSystemMute());
    // Changes without an endpoint are dropped without an error to the caller.
    volume.SetSystemVolume(50);
    volume.SetSystemMute(false);
    EXPECT_TRUE(endpoint.changes.empty());
    // A later change finds the endpoint again.
    source.fail = false;
    // Each change looks the endpoint up again, so the object recovers without being rebuilt.
    volume.SetSystemVolume(50);
    EXPECT_FLOAT_EQ(endpoint.level, 0.5f);
    EXPECT_TRUE(volume.Usable());
}

TEST_F(VistaVolume, ReadFailuresAnswerZeroAndFalse) {
    TVolumeSetForm volume = Make();
    endpoint.failReads = true;
    // A failure looks the same as a real level of 0 here. Code that must tell them apart needs the
    // optional reads, as the saved state does.
    EXPECT_EQ(volume.GetSystemVolume(), 0);
    EXPECT_FALSE(volume.GetSystemMute());
    volume.SetSystemVolume(90); // a change needs a readable level
    EXPECT_TRUE(endpoint.changes.empty());
}

TEST_F(VistaVolume, TheEndpointIsReleased) {
    {
        TVolumeSetForm volume = Make();
        volume.SetSystemVolume(30);
        volume.SetSystemMute(false);
        // Both changes acquired a new reference, so a count of 2 also shows that the replaced ones
        // were released.
        EXPECT_EQ(endpoint.refs, 2u); // ours and the one held
        EXPECT_TRUE(mixer.open);
    }
    // Destroying the volume object gives back the held endpoint and closes the mixer.
    EXPECT_EQ(endpoint.refs, 1u);
    EXPECT_FALSE(mixer.open);
}

// Before Vista the mixer's volume control does the work: steps of (maximum - minimum) / 100.
struct LegacyVolume : VistaVolume {
    // Hides the base Make(), which is not virtual; tests of this fixture get this one by name
    // lookup. No log function is passed.
    TVolumeSetForm Make() { return TVolumeSetForm(mixer, source, false, nullptr); }
};

TEST_F(LegacyVolume, UsesTheMixerControls) {
    TVolumeSetForm volume = Make();
    EXPECT_EQ(source.acquired, 0);
    // 65535 / 100 in whole numbers. The remainder of 35 is why 100 steps end at 65500.
    EXPECT_EQ(volume.Step(), 655u);
    EXPECT_EQ(volume.GetSystemVolume(), 20);
    EXPECT_TRUE(volume.GetSystemMute());
    volume.SetSystemMute(false);
    EXPECT_EQ(mixer.values[12], 0u);
    volume.SetSystemVolume(80);
    // 52400, a whole number of steps from the minimum. The 7 units by which 13107 exceeded 20
    // steps are not carried along.
    EXPECT_EQ(mixer.values[11], 80u * 655u);
    EXPECT_EQ(volume.GetSystemVolume(), 80);
    volume.SetSystemVolume(0); // lowers by 100 steps: stops at the minimum instead of wrapping
    EXPECT_EQ(mixer.values[11], 0u);
    volume.SetSystemVolume(150); // raises by 100 steps
    EXPECT_EQ(mixer.values[11], 65500u);
    EXPECT_EQ(volume.GetSystemVolume(), 100);
    // Five steps from 65500 would be 68775, beyond the control's maximum.
    volume.RaiseVolume(5);
    EXPECT_EQ(mixer.values[11], 65535u); // at most the maximum
    volume.SetSystemMute(true);
    EXPECT_EQ(mixer.values[12], 1u);
    // The endpoint is left alone in this mode, even though one is available.
    EXPECT_TRUE(endpoint.changes.empty());
}

TEST_F(LegacyVolume, ChoosesTheOutputLine) {
    struct Case {
        const char* what;
        std::vector<FakeMixer::Line> lines;
        bool usable;
        // The id of the line whose volume control should be used, or 0 for none.
        DWORD volumeLine;
    } cases[] = {
        {"active speakers first",
         {{MIXERLINE_LINEF_ACTIVE, MIXERLINE_COMPONENTTYPE_DST_HEADPHONES, 1},
          {MIXERLINE_LINEF_ACTIVE, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2}},
         true,
         2},
        {"else the first active output line",
         {{MIXERLINE_LINEF_ACTIVE, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 1},
          {MIXERLINE_LINEF_ACTIVE, MIXERLINE_COMPONENTTYPE_DST_HEADPHONES, 2},
          {MIXERLINE_LINEF_ACTIVE, MIXERLINE_COMPONENTTYPE_DST_DIGITAL, 3}},
         true,
         2},
        {"flags must be exactly active",
         {{MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_DISCONNECTED, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 1},
          {MIXERLINE_LINEF_ACTIVE, MIXERLINE_COMPONENTTYPE_DST_MONITOR, 2}},
         true,
         2},
        {"no match: the last line read, when it is an output line",
         {{0, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 1}, {0, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2}},
         true,
         2},
        {"no output line at all", {{MIXERLINE_LINEF_ACTIVE, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 1}}, false, 0},
        {"no destinations", {}, false, 0},
    };
    for (const Case& c : cases) {
        mixer.lines = c.lines;
        // Also removes the mute control from the fixture's constructor, so mute is unsupported in
        // these cases.
        mixer.controls.clear();
        for (DWORD line = 1; line <= 3; ++line) {
            mixer.AddControl(line, MIXERCONTROL_CONTROLTYPE_VOLUME, 100 + line, 0, 100 * line);
            mixer.values[100 + line] = 50 * line;
        }
        TVolumeSetForm volume = Make();
        EXPECT_EQ(volume.Usable(), c.usable) << c.what;
        // Without a usable line the step stays 0.
        EXPECT_EQ(volume.Step(), c.volumeLine) << c.what; // line n has a range of 100 * n
        EXPECT_EQ(volume.GetSystemVolume(), c.usable ? 50 : 0) << c.what;
        EXPECT_FALSE(volume.GetSystemMute()) << c.what; // none of these lines has a mute control
    }
}

// The real lookup on this system: Wine provides the endpoint (though not its master volume).
TEST(DefaultEndpointSource, FindsTheDefaultOutput) {
    // The result is kept because a successful call, including one that finds COM already
    // initialised, needs its own CoUninitialize(), while a failed one must not get it.
    HRESULT co = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        // Lives in an inner block so that it is destroyed before COM is shut down.
        DefaultEndpointSource source;
        IAudioEndpointVolume* endpoint = nullptr;
        ASSERT_HRESULT_SUCCEEDED(source.Acquire(&endpoint));
        ASSERT_NE(endpoint, nullptr);
        // Starts outside the valid range, so a call that succeeds without writing a level fails
        // the check below.
        float level = -1;
        EXPECT_HRESULT_SUCCEEDED(endpoint->GetMasterVolumeLevelScalar(&level));
        EXPECT_GE(level, 0.0f);
        EXPECT_LE(level, 1.0f);
        // Acquire() passed a reference to the caller, and it has to be given back while COM is
        // still running.
        endpoint->Release();
    }
    if (SUCCEEDED(co)) CoUninitialize();
}

} // namespace

namespace {

// The real mixer and endpoint of this system (Wine: a mixer with a speaker line, an endpoint
// whose master volume cannot be set): reading works, and failing changes stay harmless.
TEST(SystemVolumeOnThisSystem, ReadsAndSurvivesChanges) {
    HRESULT co = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        WinMixerApi mixer;
        DefaultEndpointSource endpoints;
        // Declared after the mixer and the endpoint source it uses, so it is destroyed before
        // them.
        TVolumeSetForm volume(mixer, endpoints, true, nullptr);
        int level = volume.GetSystemVolume();
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 100);
        // Writes back the level just read, so a system where the change works keeps its volume to
        // within the rounding.
        volume.SetSystemVolume(level);
        volume.SetSystemMute(volume.GetSystemMute());
        // Asked after the changes: a write that the endpoint refuses must not make the object
        // unusable.
        EXPECT_TRUE(volume.Usable());
    }
    if (SUCCEEDED(co)) CoUninitialize();
}

} // namespace
