// The sound engine wired to the real audio layer, the program's resources and the shell, heard
// through the rig's audio capture.
#include "alarm/SoundEngine_win.h"
#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "tests/TestUtil.h"
#include "tests/alarm/CaptureUtil.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The name is appended without a separator, so BinaryDir() has to end in a backslash.
std::wstring Media(const std::wstring& name) {
    return BinaryDir() + L"tests\\alarm\\media\\" + name;
}

// Polls the condition on the calling thread every 10 ms. It is tested before the clock, so one
// that already holds returns true without sleeping; false means the limit passed first.
template <class Condition> bool WaitFor(Condition condition, std::chrono::seconds limit = 20s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(ResourceSounds, TheMetronomeTickAndTheSilencePlayFromTheProgram) {
    ScratchFolder folder; // a program folder without Sounds\Metronome.wav
    InitMetronomeFile(folder.Path() + L"\\");
    EXPECT_TRUE(MetronomeFile().empty());

    // The mark is set before the play, so Since() measures from just ahead of the click.
    CaptureMark tick;
    ASSERT_TRUE(PlayMetronomeTick());
    CaptureStats heard = tick.Since();
    EXPECT_GT(heard.peak, 8000);
    EXPECT_GT(heard.soundSeconds, 0.01);
    EXPECT_LT(heard.soundSeconds, 0.1); // a short click

    CaptureMark quiet;
    ASSERT_TRUE(PlaySilence());
    CaptureStats silence = quiet.Since();
    EXPECT_GT(silence.seconds, 0.05); // it was played...
    EXPECT_EQ(silence.peak, 0);       // ...and is silent
}

TEST(ResourceSounds, AMetronomeFileFoundAtStartUpReplacesTheTick) {
    ScratchFolder folder;
    ASSERT_TRUE(CreateFolder(folder.File(L"Sounds")));
    ASSERT_TRUE(CopyFileOver(Media(L"loop.wav"), folder.File(L"Sounds\\Metronome.wav")));
    InitMetronomeFile(folder.Path() + L"\\");
    EXPECT_EQ(MetronomeFile(), folder.File(L"Sounds\\Metronome.wav"));
    CaptureMark mark;
    ASSERT_TRUE(PlayMetronomeTick());
    EXPECT_GT(mark.Since().soundSeconds, 0.25); // the 0.3 s file, not the click
    // The chosen file is kept behind free functions and outlives this test, so the choice that
    // points into the scratch folder is replaced before the folder goes.
    InitMetronomeFile(L"");
}

// The main window's side of the engine, recorded.
struct EngineOnWindows : ::testing::Test, PlayButtonView, WarningSink, VolumeRestore {
    // The melody thread may outlive the fixture by a moment: it counts into a shared counter.
    EngineOnWindows() : services([count = tones](unsigned, unsigned) { ++*count; }) {
        SetAppPaths(BinaryDir() + L"bin\\Quorvant.exe", BinaryDir());
        services.SetWarnings(this);
        services.SetPlayButton(this);
        services.SetVolumeRestore(this);
    }
    // Frees the engine in the destructor body, while the services, the timers and this object's
    // own callbacks still exist.
    ~EngineOnWindows() override { engine.FreeSoundEngine(); }
    void ShowWarning(const std::wstring& text) override { warnings.push_back(text); }
    void SetPlayButtonPlaying(bool playing) override { buttons.push_back(playing); }
    void RestoreSystemVolume() override { ++restores; }

    // Declared before services, whose initialiser copies this pointer into the tone callback. The
    // copy keeps the counter alive for a late melody thread.
    std::shared_ptr<std::atomic<int>> tones = std::make_shared<std::atomic<int>>(0);
    std::vector<std::wstring> warnings;
    std::vector<bool> buttons;
    std::atomic<int> restores{0};
    LayerAudioApi audioApi;
    WinSoundServices services;
    // These timers fire when the test calls Fire(), so the engine's periodic checks happen at
    // known points.
    ManualIntervalTimer stopSound, checkActive;
    // Declared last because it is built from references to the members above; it is also destroyed
    // before them.
    SoundEngine engine{audioApi, services, stopSound, checkActive};
};

TEST_F(EngineOnWindows, ABuiltInSoundPlaysToItsEndAndRestoresTheVolume) {
    engine.InitSoundEngine(nullptr);
    // The message is evaluated only on failure, so warnings[0] is not touched while the list is
    // empty.
    EXPECT_TRUE(warnings.empty()) << std::string(warnings[0].begin(), warnings[0].end());
    CaptureMark mark;
    engine.PlayAlarmSound(L"Cuckoo", false, true, true);
    ASSERT_TRUE(warnings.empty());
    EXPECT_TRUE(engine.IsAlarmSoundPlaying());
    EXPECT_TRUE(checkActive.Enabled());
    ASSERT_TRUE(WaitFor([&] { return !engine.IsAlarmSoundPlaying(); }));
    // Playback has ended by now. The check made by this tick leaves the timer off, the volume
    // restored once and the button set back to false.
    checkActive.Fire();
    EXPECT_FALSE(checkActive.Enabled());
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(buttons, (std::vector<bool>{true, false}));
    EXPECT_NE(engine.Stream(), 0u); // kept until the next play or stop
    engine.StopAlarmSound();
    // The mark spans the whole play, so over two seconds of sound shows that it was really heard
    // and not just reported as playing.
    EXPECT_GT(mark.Since().soundSeconds, 2.0);
    EXPECT_FALSE(services.Melody().IsRunning());
    // No tone was counted, so the beep melody did not stand in for the sound.
    EXPECT_EQ(*tones, 0);
}

TEST_F(EngineOnWindows, WmaPlaysThroughThePluginLoadedAtStart) {
    engine.InitSoundEngine(nullptr);
    engine.PlayAlarmSound(Media(L"tone.wma"), false, true, true);
    // A file that could not be opened would be reported here, as the fourth argument is true.
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(engine.IsAlarmSoundPlaying());
    engine.StopAlarmSound();
}

TEST_F(EngineOnWindows, AMissingSoundPlaysTheBeepMelodyUntilStopped) {
    engine.InitSoundEngine(nullptr);
    engine.PlayAlarmSound(L"Removed", true, true, false);
    EXPECT_TRUE(services.Melody().IsRunning());
    // The tones are counted on the melody's thread, so the test polls the atomic counter until
    // four have come.
    ASSERT_TRUE(WaitFor([&] { return *tones >= 4; }));
    engine.StopAlarmSound();
    EXPECT_FALSE(services.Melody().IsRunning());
    EXPECT_EQ(restores, 1);

    // On a Play click the same reference is reported instead.
    engine.PlayAlarmSound(L"Removed", false, true, true);
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_EQ(warnings.size(), 1u);
    // The bare name was resolved to an .mp3 in the Sounds folder beside the program path given to
    // SetAppPaths().
    EXPECT_EQ(warnings[0], L"File " + BinaryDir() + L"bin\\Sounds\\Removed.mp3 is not found!");
}

TEST_F(EngineOnWindows, AWebAddressIsOpenedByTheShell) {
    const char* log = std::getenv("QUORVANT_URL_LOG");
    if (!log) GTEST_SKIP() << "no URL log in this environment";
    engine.InitSoundEngine(nullptr);
    const std::string url = "https://example.org/wake-up";
    engine.PlayAlarmSound(std::wstring(url.begin(), url.end()), false, true, false);
    // The log is reopened at each poll, since the shell may write it later. A log that does not
    // exist yet yields no lines and counts as not found.
    EXPECT_TRUE(WaitFor([&] {
        std::ifstream in(std::filesystem::path(WinePath(log)));
        std::string line;
        while (std::getline(in, line))
            if (line.find(url) != std::string::npos) return true;
        return false;
    }));
    EXPECT_EQ(*tones, 0);
}

} // namespace
