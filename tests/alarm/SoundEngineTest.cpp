#include "alarm/SoundEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Codes fall into three groups. Listed ones get their own text, gaps inside a listed range (10,
// 36, 1003) get "Unknown error.", and codes outside the ranges (-1, 47, 999, 1006) get no text
// line, just the number.
TEST(BassErrorText, FormatsTableTextsAndTheCode) {
    struct Case {
        int code;
        const wchar_t* expected;
    } cases[] = {
        {0, L"\r\nError: All is OK.\r\nError code: 0"},
        {2, L"\r\nError: Can't open the file.\r\nError code: 2"},
        {19, L"\r\nError: An illegal type was " L"specified.\r\nError code: 19"},
        {20, L"\r\nError: An illegal parameter was " L"specified.\r\nError code: 20"},
        {38, L"\r\nError: The channel is/isn't a \"decoding channel\".\r\nError code: 38"},
        {41, L"\r\nError: Unsupported file format.\r\nError code: 41"},
        {46, L"\r\nError: The device is busy.\r\nError code: 46"},
        {10, L"\r\nError: Unknown error.\r\nError code: 10"},
        {36, L"\r\nError: Unknown error.\r\nError code: 36"},
        {1000, L"\r\nError: The file is protected.\r\nError code: 1000"},
        {1003, L"\r\nError: Unknown error.\r\nError code: 1003"},
        {1005, L"\r\nError: Publishing point initialization problem.\r\nError code: 1005"},
        {6000, L"\r\nError: Non-streamable due to MP4 atom order (\"mdat\" before \"moov\").\r\nError code: 6000"},
        {-1, L"\r\nError code: -1"},
        {47, L"\r\nError code: 47"},
        {999, L"\r\nError code: 999"},
        {1006, L"\r\nError code: 1006"},
    };
    for (const Case& c : cases) EXPECT_EQ(BassErrorText(c.code), c.expected) << c.code;
}

// The extension is looked for only in the last part of the name and in any letter case. In
// C:\Music.mp3\file that part is "file", which has none. A colon separates too: C:\dir.wav:stream
// ends in "stream".
TEST(IsAudioFileName, ByExtensionAfterTheLastSeparator) {
    for (const wchar_t* yes :
         {L"a.mp3", L"C:\\x\\Song.MP3", L"x.mp2", L"x.mp1", L"x.wav", L"x.wma", L"x.ogg", L"x.FLAC", L"x.mp4", L"x.m4a",
          L"x.mov", L"x.aac", L"x.aif", L"x.aiff", L"x.aifc", L"x.afc", L"C:song.wav", L"C:\\a.b\\c.ogg"})
        EXPECT_TRUE(IsAudioFileName(yes)) << yes;
    for (const wchar_t* no : {L"", L"a.txt", L"a.exe", L"mp3", L"C:\\Music.mp3\\file", L"C:\\Music.mp3\\", L"a.mp3.txt",
                              L"a.mp3 ", L"a.opus", L"C:\\dir.wav:stream", L"https://x.org/"})
        EXPECT_FALSE(IsAudioFileName(no)) << no;
}

// The world the engine sees, recording every call in one log so the order can be checked.
struct Recorder {
    std::vector<std::string> log;
    void Add(std::string entry) { log.push_back(std::move(entry)); }
};

// Each wide character is cut down to one char, which is enough for the ASCII paths used in these
// logs.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Logs the calls that change something. ChannelIsActive and ErrorGetCode leave no entry, so an
// expected log says nothing about how often the engine polls or asks for an error.
class FakeAudio : public AudioApi {
public:
    explicit FakeAudio(Recorder& r) : r_(r) {}
    // Everything succeeds unless a test switches it off. A failed call leaves error as it is, so a
    // test that expects an error text sets that code as well.
    bool setConfigOk = true, initOk = true, fallbackInitOk = true, pluginOk = true, createOk = true, playOk = true;
    int error = 0;
    uint32_t active = 1;
    // Handles count up from 100, so a log entry shows which stream it concerns: the first sound is
    // 100, its replacement 101. A failed create uses up no number.
    uint32_t nextStream = 100;

    bool SetConfig(uint32_t option, uint32_t value) override {
        r_.Add("SetConfig " + std::to_string(option) + " " + std::to_string(value));
        return setConfigOk;
    }
    bool Init(int device, uint32_t frequency, uint32_t flags, void*) override {
        r_.Add("Init " + std::to_string(device) + " " + std::to_string(frequency) + " " + std::to_string(flags));
        // Device -1 and the engine's second attempt on another device can fail independently.
        return device == -1 ? initOk : fallbackInitOk;
    }
    uint32_t PluginLoad(const std::wstring& file, uint32_t flags) override {
        r_.Add("PluginLoad " + Narrow(file) + " " + Hex(flags));
        // Zero means failure; 7 is just some non-zero handle.
        return pluginOk ? 7 : 0;
    }
    uint32_t StreamCreateFile(const std::wstring& file, uint32_t flags) override {
        r_.Add("Create " + Narrow(file) + " " + Hex(flags));
        return createOk ? nextStream++ : 0;
    }
    bool ChannelPlay(uint32_t stream, bool restart) override {
        r_.Add("Play " + std::to_string(stream) + (restart ? " restart" : ""));
        return playOk;
    }
    // The answer is the same for whatever stream is asked about, even one already freed.
    uint32_t ChannelIsActive(uint32_t) override { return active; }
    bool ChannelStop(uint32_t stream) override {
        r_.Add("Stop " + std::to_string(stream));
        return true;
    }
    bool StreamFree(uint32_t stream) override {
        r_.Add("Free " + std::to_string(stream));
        return true;
    }
    int ErrorGetCode() override { return error; }
    bool Free() override {
        r_.Add("FreeAll");
        return true;
    }

private:
    // Flags are logged as eight hex digits, so a single changed flag is visible: a looping sound
    // is created with 80000004, a plain one with 80000000.
    static std::string Hex(uint32_t value) {
        char text[16];
        snprintf(text, sizeof text, "%08X", value);
        return text;
    }
    Recorder& r_;
};

// Describes files and folders as plain data and logs what the engine does to the outside.
// Existence checks are answered without an entry; searches and random picks do leave one.
class FakeServices : public SoundServices {
public:
    explicit FakeServices(Recorder& r) : r_(r) {}
    // Paths are compared character by character, so a test must spell them exactly as the engine
    // builds them, unlike on a real Windows disk, where letter case is ignored.
    std::set<std::wstring> files, folders;
    std::map<std::wstring, std::vector<std::wstring>> listing; // folder + pattern -> names
    std::vector<TKxLangSoundName> names = {{L"", L"(None)"}, {L"Guitar", L"Gitarre"}};
    unsigned randomResult = 0;
    std::vector<std::wstring> warnings;

    bool FileExists(const std::wstring& path) override { return files.count(path) != 0; }
    bool DirectoryExists(const std::wstring& path) override { return folders.count(path) != 0; }
    std::vector<std::wstring> FindFiles(const std::wstring& folder, const std::wstring& pattern) override {
        r_.Add("Find " + Narrow(pattern));
        // The key is folder, bar, pattern, for example D:\Music|*.wav. The folder counts exactly
        // as passed, with or without its final backslash, and an unlisted key means no files.
        auto it = listing.find(folder + L"|" + pattern);
        return it == listing.end() ? std::vector<std::wstring>{} : it->second;
    }
    unsigned Random(unsigned count) override {
        r_.Add("Random " + std::to_string(count));
        // The result is not limited to count, so a test can also supply an index that is out of
        // range.
        return randomResult;
    }
    void ShellOpen(const std::wstring& path) override { r_.Add("ShellOpen " + Narrow(path)); }
    void StartBeepMelody() override { r_.Add("StartBeep"); }
    void StopBeepMelody() override { r_.Add("StopBeep"); }
    // The words are the reverse of the state: a starting sound logs "Button stop", an ended one
    // "Button play".
    void SetPlayButtonPlaying(bool playing) override { r_.Add(playing ? "Button stop" : "Button play"); }
    void ShowWarning(const std::wstring& text) override {
        r_.Add("Warning");
        warnings.push_back(text);
    }
    void RestoreSystemVolume() override { r_.Add("RestoreVolume"); }
    const std::vector<TKxLangSoundName>& SoundNames() override { return names; }
    std::wstring ProgramFolder() override { return L"C:\\Q\\"; }
    std::wstring SoundsFolder() override { return L"C:\\Q\\Sounds\\"; }

private:
    Recorder& r_;
};

// Gives each test a fresh engine wired to fresh fakes, with nothing initialised or playing yet.
class SoundEngineTest : public ::testing::Test {
protected:
    SoundEngineTest() {
        // Guitar is the one catalogue sound with a file. Bells is absent, which the missing-file
        // rows rely on, and notes.txt serves as an existing file that is not audio.
        services.files = {L"C:\\Q\\Sounds\\Guitar.mp3", L"C:\\Q\\basswma.dll", L"C:\\Q\\bassflac.dll",
                          L"D:\\notes.txt"};
    }
    // The exchange hands over the log and leaves an empty one, so each check covers just the calls
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(recorder.log, {}); }
    // Leaves stream 100 playing, the check timer running and the log empty, the starting point for
    // tests of what happens next.
    void PlayingGuitar() {
        engine.PlayAlarmSound(L"Guitar", false, true, false);
        Take();
    }

    // Members are built from top to bottom and destroyed in reverse. The fakes keep a reference to
    // the recorder and the engine is handed the fakes and timers, so recorder must stay first and
    // engine last.
    Recorder recorder;
    FakeAudio audio{recorder};
    FakeServices services{recorder};
    ManualIntervalTimer stopSound, checkActive;
    SoundEngine engine{audio, services, stopSound, checkActive};
};

using Log = std::vector<std::string>;

// The configuration call has to come before the device is opened, and the plugins are loaded after
// it. With everything working no warning appears.
TEST_F(SoundEngineTest, InitSetsUpTheLayerAndBothPlugins) {
    engine.InitSoundEngine(nullptr);
    EXPECT_EQ(Take(), (Log{"SetConfig 36 1", "Init -1 44100 0", "PluginLoad C:\\Q\\basswma.dll 80000000",
                           "PluginLoad C:\\Q\\bassflac.dll 80000000"}));
    EXPECT_TRUE(services.warnings.empty());
}

// No failure ends the setup. After the default device fails, a second attempt runs with device 1
// and 22000; it succeeds here, so it adds no warning. The missing basswma.dll is noticed before
// loading, which is why the log has a third Warning but no PluginLoad for it.
TEST_F(SoundEngineTest, InitWarnsAndGoesOnAfterEveryFailure) {
    audio.setConfigOk = audio.initOk = audio.pluginOk = false;
    // Ends up in the three warnings about failed calls. The one about the missing file has no
    // error code, since the audio layer was not asked.
    audio.error = 3;
    services.files.erase(L"C:\\Q\\basswma.dll");
    engine.InitSoundEngine(nullptr);
    EXPECT_EQ(Take(), (Log{"SetConfig 36 1", "Warning", "Init -1 44100 0", "Warning", "Init 1 22000 0", "Warning",
                           "PluginLoad C:\\Q\\bassflac.dll 80000000", "Warning"}));
    const std::wstring error3 = L"\r\nError: Can't find a free sound driver.\r\nError code: 3";
    EXPECT_EQ(services.warnings, (std::vector<std::wstring>{
                                     L"The default sound device has not been configured." + error3,
                                     L"The output sound device has not been initialized." + error3,
                                     L"File basswma.dll is not found.",
                                     L"Plugin bassflac.dll could not be loaded." + error3,
                                 }));
}

// Left for later, the plug-ins come with the first sound or the later call, whichever is first, the
// output device only with the first sound; each only once.
TEST_F(SoundEngineTest, ASetUpLeftForLaterComesOnceWithTheFirstSoundOrTheLaterCall) {
    const Log device{"SetConfig 36 1", "Init -1 44100 0"};
    const Log plugins{"PluginLoad C:\\Q\\basswma.dll 80000000", "PluginLoad C:\\Q\\bassflac.dll 80000000"};
    Log setUp = device;
    setUp.insert(setUp.end(), plugins.begin(), plugins.end());
    auto noSetUp = [](const Log& calls) {
        return std::none_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Init", 0) == 0; });
    };
    for (bool soundFirst : {true, false}) {
        SCOPED_TRACE(soundFirst ? "sound first" : "later call first");
        SoundEngine fresh{audio, services, stopSound, checkActive};
        fresh.InitOnFirstSound(nullptr);
        fresh.PlayAlarmSound(L"", false, true, true);
        EXPECT_TRUE(Take().empty());
        if (soundFirst) {
            fresh.PlayAlarmSound(L"Guitar", false, true, true);
            Log first = Take();
            ASSERT_GT(first.size(), setUp.size());
            EXPECT_EQ(Log(first.begin(), first.begin() + setUp.size()), setUp);
            fresh.InitPendingSoundEngine();
            EXPECT_TRUE(Take().empty());
        } else {
            fresh.InitPendingSoundEngine();
            EXPECT_EQ(Take(), plugins);
            fresh.PlayAlarmSound(L"Guitar", false, true, true);
            Log first = Take();
            ASSERT_GT(first.size(), device.size());
            EXPECT_EQ(Log(first.begin(), first.begin() + device.size()), device);
            EXPECT_TRUE(std::none_of(first.begin(), first.end(), [](const std::string& c) { return c.rfind("PluginLoad", 0) == 0; }));
        }
        fresh.PlayAlarmSound(L"Guitar", false, true, true);
        EXPECT_TRUE(noSetUp(Take()));
        fresh.FreeSoundEngine();
        Take();
    }
}

// Ahead of an alarm the device opens (with the plug-ins, if still left) and the alarm's audio file is
// opened and let go, silently, whatever the reference; once. After that, or once a sound has opened
// the device, there is nothing left to warm.
TEST_F(SoundEngineTest, PreparingForAnAlarmOpensTheDeviceAndTheSoundsFileOnce) {
    const Log device{"SetConfig 36 1", "Init -1 44100 0"};
    const Log plugins{"PluginLoad C:\\Q\\basswma.dll 80000000", "PluginLoad C:\\Q\\bassflac.dll 80000000"};
    const Log guitar{"Create C:\\Q\\Sounds\\Guitar.mp3 80000000", "Free 100"};
    auto join = [](std::initializer_list<Log> parts) {
        Log all;
        for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        const char* name;
        bool pluginsLoaded;
        const wchar_t* sound;
        bool opens = true;
        Log calls;
    } cases[] = {
        {"a catalogue sound", true, L"Guitar", true, join({device, guitar})},
        {"before the first paint", false, L"Gitarre", true, join({device, plugins, guitar})},
        {"no sound", true, L"", true, device},
        {"a missing file", true, L"Piano", true, device},
        {"a document, opened in the shell at the alarm", true, L"D:\\notes.txt", true, device},
        {"a file that does not open", true, L"Guitar", false, join({device, {guitar.front()}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEngine fresh{audio, services, stopSound, checkActive};
        fresh.InitOnFirstSound(nullptr);
        if (c.pluginsLoaded) fresh.InitPendingSoundEngine();
        audio.createOk = c.opens;
        Take();
        EXPECT_TRUE(fresh.PrepareForAlarm(c.sound));
        EXPECT_EQ(Take(), c.calls);
        EXPECT_TRUE(services.warnings.empty());
        EXPECT_FALSE(fresh.PrepareForAlarm(c.sound));
        EXPECT_TRUE(Take().empty());
        audio.createOk = true;
        fresh.PlayAlarmSound(L"Guitar", false, true, true);
        Log first = Take();
        EXPECT_TRUE(std::none_of(first.begin(), first.end(), [](const std::string& call) {
            return call.rfind("Init", 0) == 0 || call.rfind("PluginLoad", 0) == 0;
        }));
        fresh.FreeSoundEngine();
        audio.nextStream = 100;
    }
    SoundEngine played{audio, services, stopSound, checkActive};
    played.InitOnFirstSound(nullptr);
    played.PlayAlarmSound(L"Guitar", false, true, true);
    Take();
    EXPECT_FALSE(played.PrepareForAlarm(L"Guitar"));
    EXPECT_TRUE(Take().empty());
}

// The empty reference is handled before the running sound is touched: stream 100 stays and the
// check timer goes on, even with all three flags set.
TEST_F(SoundEngineTest, EmptyReferenceLeavesEverythingAlone) {
    PlayingGuitar();
    engine.PlayAlarmSound(L"", true, true, true);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(engine.Stream(), 100u);
    EXPECT_TRUE(checkActive.Enabled());
}

// Each row: the call, the world around it, and every service call in order.
struct PlayCase {
    const char* what;
    std::wstring reference;
    // loop adds the looping flag to the stream. openNonAudio hands a document, a web address or a
    // folder without sounds to the shell; without it they end as a failed sound. reportErrors
    // decides how a failure shows: true gives a warning with the reason, false starts the beep
    // melody, so an alarm is still heard.
    bool loop, openNonAudio, reportErrors;
    bool createOk, playOk;
    Log expected;
    // Left empty, the text is not checked; an unexpected warning still fails the row through its
    // "Warning" entry in the log.
    std::wstring warning = {};
};

// SoundEngineTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class PlayDecision : public SoundEngineTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayDecision, FollowsTheOrderOfTheChecks) {
    const PlayCase& c = GetParam();
    services.folders = {L"D:\\Music", L"D:\\Empty"};
    services.listing[L"D:\\Music|*.wav"] = {L"a.wav", L"b.wav"};
    services.listing[L"D:\\Music|*.wma"] = {L"c.wma"};
    services.files.insert(L"D:\\Music\\b.wav");
    // Index 1 of the joined list a.wav, b.wav, c.wma is b.wav, the one of the three that is
    // registered as an existing file above.
    services.randomResult = 1;
    audio.createOk = c.createOk;
    audio.playOk = c.playOk;
    // Set for all rows; it shows up only where a warning quotes the error, and kError41 is its
    // text.
    audio.error = 41;
    engine.PlayAlarmSound(c.reference, c.loop, c.openNonAudio, c.reportErrors);
    EXPECT_EQ(Take(), c.expected) << c.what;
    if (!c.warning.empty()) {
        ASSERT_EQ(services.warnings.size(), 1u);
        EXPECT_EQ(services.warnings[0], c.warning);
    }
    // The two flags are not enough: the rows with the missing Bells have both true, yet nothing
    // plays. Only a log that ends in "Button stop" shows a started sound, and exactly then the
    // check timer must run.
    bool played = c.createOk && c.playOk && !c.expected.empty() && c.expected.back() == "Button stop";
    EXPECT_EQ(checkActive.Enabled(), played) << c.what;
}

// Must stay above the suite: namespace-scope objects in one source file are initialised in order,
// and rows below append this text to their expected warnings.
const std::wstring kError41 = L"\r\nError: Unsupported file format.\r\nError code: 41";

// In the rows that play, the melody is stopped only after the stream has started, so a failed
// start does not silence it. The folder search asks for all three patterns even when an earlier
// one had hits, because the random pick covers the joined list: 0 mp3, 2 wav and 1 wma give Random
// 3. The generator at the end names the rows Case0, Case1 and so on, since test names may not
// contain the spaces and punctuation found in the descriptions.
INSTANTIATE_TEST_SUITE_P(
    SoundEngine, PlayDecision,
    ::testing::Values(
        PlayCase{"catalogue name",
                 L"Guitar",
                 false,
                 true,
                 false,
                 true,
                 true,
                 {"Create C:\\Q\\Sounds\\Guitar.mp3 80000000", "Play 100 restart", "StopBeep", "Button stop"}},
        PlayCase{"display name, looping",
                 L"Gitarre",
                 true,
                 false,
                 false,
                 true,
                 true,
                 {"Create C:\\Q\\Sounds\\Guitar.mp3 80000004", "Play 100 restart", "StopBeep", "Button stop"}},
        PlayCase{"missing file at alarm time", L"Bells", false, true, false, true, true, {"StartBeep"}},
        PlayCase{"missing file on a Play click",
                 L"Bells",
                 false,
                 true,
                 true,
                 true,
                 true,
                 {"Warning"},
                 L"File C:\\Q\\Sounds\\Bells.mp3 is not found!"},
        PlayCase{"folder: one random file of mp3, wav, wma",
                 L"D:\\Music",
                 false,
                 true,
                 false,
                 true,
                 true,
                 {"Find *.mp3", "Find *.wav", "Find *.wma", "Random 3", "Create D:\\Music\\b.wav 80000000",
                  "Play 100 restart", "StopBeep", "Button stop"}},
        PlayCase{"folder without sounds at alarm time is opened",
                 L"D:\\Empty",
                 false,
                 true,
                 false,
                 true,
                 true,
                 {"Find *.mp3", "Find *.wav", "Find *.wma", "ShellOpen D:\\Empty"}},
        PlayCase{"folder without sounds in the preview",
                 L"D:\\Empty",
                 false,
                 false,
                 false,
                 true,
                 true,
                 {"Find *.mp3", "Find *.wav", "Find *.wma", "StartBeep"}},
        PlayCase{"document at alarm time is opened",
                 L"D:\\notes.txt",
                 false,
                 true,
                 false,
                 true,
                 true,
                 {"ShellOpen D:\\notes.txt"}},
        PlayCase{"web address on a Play click is opened",
                 L"https://example.org",
                 false,
                 true,
                 true,
                 true,
                 true,
                 {"ShellOpen https://example.org"}},
        PlayCase{"document in the preview: the stream fails quietly",
                 L"D:\\notes.txt",
                 false,
                 false,
                 false,
                 false,
                 true,
                 {"Create D:\\notes.txt 80000000", "StartBeep"}},
        PlayCase{"stream fails on a Play click",
                 L"Guitar",
                 false,
                 true,
                 true,
                 false,
                 true,
                 {"Create C:\\Q\\Sounds\\Guitar.mp3 80000000", "Warning"},
                 L"Sound channel has not been initialized!" + kError41 + L".\r\nFile: C:\\Q\\Sounds\\Guitar.mp3"},
        PlayCase{"stream does not start at alarm time",
                 L"Guitar",
                 false,
                 true,
                 false,
                 true,
                 false,
                 {"Create C:\\Q\\Sounds\\Guitar.mp3 80000000", "Play 100 restart", "StartBeep"}},
        PlayCase{"stream does not start on a Play click",
                 L"Guitar",
                 false,
                 true,
                 true,
                 true,
                 false,
                 {"Create C:\\Q\\Sounds\\Guitar.mp3 80000000", "Play 100 restart", "Warning"},
                 L"Cannot play sound!" + kError41 + L".\r\nFile: C:\\Q\\Sounds\\Guitar.mp3"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The old stream is stopped and freed before the new one is created, so two sounds do not overlap.
TEST_F(SoundEngineTest, ANewSoundReplacesThePlayingStream) {
    PlayingGuitar();
    engine.PlayAlarmSound(L"Guitar", false, true, false);
    EXPECT_EQ(Take(), (Log{"Stop 100", "Free 100", "Create C:\\Q\\Sounds\\Guitar.mp3 80000000", "Play 101 restart",
                           "StopBeep", "Button stop"}));
    // A failed start keeps its stream until the next play or stop frees it.
    audio.playOk = false;
    engine.PlayAlarmSound(L"Guitar", false, true, false);
    // Creating the third stream worked and used up number 102; just the start failed.
    EXPECT_EQ(engine.Stream(), 102u);
    engine.StopAlarmSound();
    EXPECT_EQ(engine.Stream(), 0u);
}

// The timer polls every 100 ms and does nothing while the stream is active. Once it is not, the
// button and the volume are reset and the timer stops itself. Neither Stop nor Free is called, so
// a non-zero Stream() does not mean that a sound is playing.
TEST_F(SoundEngineTest, CheckTimerNoticesTheEndAndKeepsTheStream) {
    PlayingGuitar();
    ASSERT_TRUE(checkActive.Enabled());
    EXPECT_EQ(checkActive.Interval(), 100u);
    EXPECT_TRUE(engine.IsAlarmSoundPlaying());
    checkActive.Fire();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(checkActive.Enabled());

    audio.active = 0;
    EXPECT_FALSE(engine.IsAlarmSoundPlaying());
    checkActive.Fire();
    EXPECT_EQ(Take(), (Log{"Button play", "RestoreVolume"}));
    EXPECT_FALSE(checkActive.Enabled());
    EXPECT_EQ(engine.Stream(), 100u);
}

TEST_F(SoundEngineTest, StopAlarmSoundStopsEverything) {
    PlayingGuitar();
    // Started so that the check on stopSound below has a running timer to see stopped.
    engine.StartPlayDurationTimer(1);
    engine.StopAlarmSound();
    EXPECT_EQ(Take(), (Log{"StopBeep", "Stop 100", "Free 100", "Button play", "RestoreVolume"}));
    EXPECT_FALSE(stopSound.Enabled());
    EXPECT_FALSE(checkActive.Enabled());
    // The fake still reports every stream as active, so this answer comes from the engine having
    // no stream any more.
    EXPECT_FALSE(engine.IsAlarmSoundPlaying());
    // Without a stream it still stops the melody and restores the volume.
    engine.StopAlarmSound();
    EXPECT_EQ(Take(), (Log{"StopBeep", "Button play", "RestoreVolume"}));
}

// Indexes 1 to 5 stand for 1, 5, 10, 30 and 60 minutes in milliseconds. Index 0 and anything out
// of range mean no limit.
TEST_F(SoundEngineTest, PlayDurationTimer) {
    struct Case {
        int index;
        unsigned interval; // 0: no timer
    } cases[] = {{0, 0}, {1, 60000}, {2, 300000}, {3, 600000}, {4, 1800000}, {5, 3600000}, {6, 0}, {-1, 0}};
    for (const Case& c : cases) {
        // Each round begins with a running timer, so the rows with interval 0 prove that it is
        // cancelled and not merely left unstarted. Its own start is counted before the call under
        // test.
        engine.StartPlayDurationTimer(1);
        int starts = stopSound.Starts();
        engine.StartPlayDurationTimer(c.index);
        EXPECT_EQ(stopSound.Enabled(), c.interval != 0) << c.index;
        if (c.interval) {
            EXPECT_EQ(stopSound.Interval(), c.interval) << c.index;
            EXPECT_EQ(stopSound.Starts(), starts + 1) << "restarted from the full interval";
        }
    }
    PlayingGuitar();
    engine.StartPlayDurationTimer(2);
    // When the time is up the calls are the same as for StopAlarmSound, and the timer does not
    // repeat.
    stopSound.Fire();
    EXPECT_EQ(Take(), (Log{"StopBeep", "Stop 100", "Free 100", "Button play", "RestoreVolume"}));
    EXPECT_FALSE(stopSound.Enabled());
}

// The stream goes before the layer that owns it. Unlike a normal stop, this touches neither the
// button, the melody nor the volume.
TEST_F(SoundEngineTest, FreeSoundEngineReleasesTheLayer) {
    PlayingGuitar();
    engine.FreeSoundEngine();
    EXPECT_EQ(Take(), (Log{"Stop 100", "Free 100", "FreeAll"}));
}

// The hits are joined in the order mp3, wav, wma, so with no wav files index 1 is y.wma. The
// folder already ends in a backslash and must not get a second one.
TEST(PickRandomSoundFile, JoinsTheFolderAndTheChosenName) {
    Recorder recorder;
    FakeServices services(recorder);
    services.listing[L"D:\\M\\|*.mp3"] = {L"x.mp3"};
    services.listing[L"D:\\M\\|*.wma"] = {L"y.wma"};
    services.randomResult = 1;
    EXPECT_EQ(PickRandomSoundFile(L"D:\\M\\", services), L"D:\\M\\y.wma");
    services.randomResult = 7; // out of range: the first file instead of a crash
    EXPECT_EQ(PickRandomSoundFile(L"D:\\M\\", services), L"D:\\M\\x.mp3");
    // Without any hit the folder itself comes back unchanged, which is how a caller can tell that
    // nothing was found.
    EXPECT_EQ(PickRandomSoundFile(L"D:\\None", services), L"D:\\None");
}

constexpr int64_t kLead = SoundWarmUp::kLeadMs;
const DateTime kNoon = DateTime::FromDate(std::chrono::year{2024} / 6 / 15).AddSeconds(12 * 3600);

// The warm-up's answer to one arming: its timer at once (at its shortest wait) when the alarm is
// within the lead and the first paint is done, and the warm-up when it comes; otherwise one timer
// for the moment the lead before it (a far one in steps), or none.
TEST(SoundWarmUp, WarmsWithinTheLeadOtherwiseSetsOneTimerForTheLeadBefore) {
    constexpr int64_t kNone = -1;
    struct Case {
        const char* name;
        bool ready;
        int64_t aheadMs; // kNone: parked
        bool warmed;
        int64_t timerMs; // kNone: no timer
    } cases[] = {
        {"due now", true, 0, true, SoundWarmUp::kSoonMs},
        {"within the lead", true, 10000, true, SoundWarmUp::kSoonMs},
        {"at the lead", true, kLead, true, SoundWarmUp::kSoonMs},
        {"just beyond it", true, kLead + 1, false, 1},
        {"an hour ahead", true, 3600000, false, 3600000 - kLead},
        {"a year ahead", true, 365 * 86400000LL, false, SoundWarmUp::kMaxWaitMs},
        {"parked", true, kNone, false, kNone},
        {"within the lead before the first paint", false, 10000, false, kNone},
        {"an hour ahead before the first paint", false, 3600000, false, 3600000 - kLead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock{kNoon};
        ManualIntervalTimer timer;
        int warmed = 0;
        SoundWarmUp warmUp{timer, [&](const std::wstring&) { ++warmed; }};
        if (c.ready) warmUp.SetReady();
        warmUp.NextAlarmArmed(c.aheadMs == kNone ? kNoMoment : kNoon.AddMilliseconds(c.aheadMs),
                              c.aheadMs == kNone ? L"" : L"tea");
        EXPECT_EQ(warmed, 0) << "never inside the arming: windows just shown paint first";
        EXPECT_EQ(timer.Enabled(), c.timerMs != kNone);
        if (c.timerMs != kNone) {
            EXPECT_EQ(timer.Interval(), static_cast<unsigned>(c.timerMs));
        }
        if (c.warmed) {
            timer.Fire();
            EXPECT_EQ(warmed, 1);
            EXPECT_FALSE(timer.Enabled());
        }
    }
}

// The one timer follows the next alarm, is gone while none is armed, warms once at the lead for the
// line due then (a timer that came early only sets itself again), and nothing is warmed again.
TEST(SoundWarmUp, TheTimerFollowsTheNextAlarmAndWarmsOnceAtTheLead) {
    ManualClock clock{kNoon};
    ManualIntervalTimer timer;
    std::vector<std::wstring> warmed;
    SoundWarmUp warmUp{timer, [&](const std::wstring& line) { warmed.push_back(line); }};
    warmUp.SetReady();
    const DateTime alarm = kNoon.AddSeconds(3600);
    warmUp.NextAlarmArmed(kNoon.AddSeconds(7200), L"later");
    warmUp.NextAlarmArmed(kNoMoment, L"");
    EXPECT_FALSE(timer.Enabled());
    warmUp.NextAlarmArmed(alarm, L"tea");
    EXPECT_EQ(timer.Interval(), 3600000u - kLead);

    clock.Set(alarm.AddMilliseconds(-kLead - 20));
    timer.Fire();
    EXPECT_TRUE(warmed.empty());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 20u);
    clock.Set(alarm.AddMilliseconds(-kLead + 5));
    timer.Fire();
    EXPECT_EQ(warmed, std::vector<std::wstring>{L"tea"});
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(warmUp.Done());

    warmUp.NextAlarmArmed(alarm.AddSeconds(3600), L"later");
    warmUp.NextAlarmArmed(clock.Current().AddSeconds(1), L"soon");
    warmUp.SetReady();
    EXPECT_EQ(warmed.size(), 1u);
    EXPECT_FALSE(timer.Enabled());
}

// An alarm within the lead of the start waits for the first paint, then warms at once.
TEST(SoundWarmUp, AnAlarmDueSoonAfterTheStartWarmsOnceTheFirstPaintIsDone) {
    ManualClock clock{kNoon};
    ManualIntervalTimer timer;
    std::vector<std::wstring> warmed;
    SoundWarmUp warmUp{timer, [&](const std::wstring& line) { warmed.push_back(line); }};
    warmUp.NextAlarmArmed(kNoon.AddSeconds(5), L"tea");
    warmUp.NextAlarmArmed(kNoon.AddSeconds(4), L"eggs");
    EXPECT_TRUE(warmed.empty());
    EXPECT_FALSE(timer.Enabled());
    clock.Advance(1500);
    warmUp.SetReady();
    warmUp.SetReady();
    EXPECT_TRUE(warmed.empty());
    timer.Fire();
    EXPECT_EQ(warmed, std::vector<std::wstring>{L"eggs"});
}

} // namespace
