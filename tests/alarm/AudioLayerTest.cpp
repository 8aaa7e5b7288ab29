// The audio layer on a real (Wine) system, heard through the rig's audio capture.
#include "alarm/audio/Audio.h"
#include "tests/alarm/CaptureUtil.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::wstring Media(const std::wstring& name) {
    return BinaryDir() + L"tests\\alarm\\media\\" + name;
}

audio::Handle Create(const std::wstring& path, uint32_t flags = 0) {
    return audio::StreamCreateFile(false, path.c_str(), 0, 0, audio::kUnicode | flags);
}

// Polls until the stream is no longer active (the sink runs ahead of real time, so a 0.5 s file
// ends well within the limit).
bool WaitUntilEnded(audio::Handle stream, std::chrono::seconds limit = 20s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (audio::ChannelIsActive(stream) != audio::kActivePlaying) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Runs before the layer is initialised (suites run in the order they are declared).
TEST(AudioLayerBeforeInit, StreamsNeedInit) {
    EXPECT_EQ(Create(Media(L"tone.wav")), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorInit);
    EXPECT_FALSE(audio::Free());
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorInit);
}

class AudioLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(audio::SetConfig(audio::kConfigDevDefault, 1));
        ASSERT_TRUE(audio::Init(audio::kDefaultDevice, 44100, 0, nullptr, nullptr)) << audio::ErrorGetCode();
    }
    static void TearDownTestSuite() { audio::Free(); }

    // Plays path to its end and returns what was heard.
    static CaptureStats PlayToEnd(const std::wstring& path) {
        CaptureMark mark;
        audio::Handle stream = Create(path);
        EXPECT_NE(stream, 0u) << "error " << audio::ErrorGetCode();
        if (!stream) return {};
        EXPECT_TRUE(audio::ChannelPlay(stream, true));
        EXPECT_EQ(audio::ChannelIsActive(stream), audio::kActivePlaying);
        EXPECT_TRUE(WaitUntilEnded(stream));
        // Free first: an open output keeps recording silence, so the capture would not settle.
        EXPECT_TRUE(audio::ChannelStop(stream));
        EXPECT_TRUE(audio::StreamFree(stream));
        return mark.Since();
    }
};

TEST_F(AudioLayer, CallsReportTheirFailures) {
    EXPECT_FALSE(audio::Init(audio::kDefaultDevice, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorAlready);
    EXPECT_FALSE(audio::SetConfig(12345, 1));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorIllegalType);

    struct Case {
        std::wstring path;
        int error;
    } cases[] = {
        {Media(L"missing.mp3"), audio::kErrorFileOpen},
        {BinaryDir() + L"tests", audio::kErrorFileOpen}, // a folder
        {Media(L"notaudio.mp3"), audio::kErrorFileForm},
        {Media(L"empty.wav"), audio::kErrorFileForm},
        {L"C:\\windows\\system32\\kernel32.dll", audio::kErrorFileForm},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Create(c.path), 0u);
        EXPECT_EQ(audio::ErrorGetCode(), c.error) << std::string(c.path.begin(), c.path.end());
    }
    std::wstring tone = Media(L"tone.wav");
    EXPECT_EQ(audio::StreamCreateFile(true, tone.c_str(), 0, 0, audio::kUnicode), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorIllegalParam);

    const audio::Handle bogus = 0x7777;
    EXPECT_FALSE(audio::ChannelPlay(bogus, true));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorHandle);
    EXPECT_EQ(audio::ChannelIsActive(bogus), audio::kActiveStopped);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorHandle);
    EXPECT_FALSE(audio::ChannelStop(0));
    EXPECT_FALSE(audio::StreamFree(bogus));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorHandle);

    // A freed handle is invalid from then on.
    audio::Handle stream = Create(tone);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kOk);
    EXPECT_TRUE(audio::StreamFree(stream));
    EXPECT_FALSE(audio::ChannelPlay(stream, true));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorHandle);
}

TEST_F(AudioLayer, EveryBuiltInFormatIsHeard) {
    for (const wchar_t* name : {L"tone.wav", L"tone.mp3", L"tagged.mp3", L"tone.mp2", L"tone.ogg", L"tone.opus.ogg",
                                L"tone.m4a", L"tone.aac", L"tone.aiff"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        CaptureStats heard = PlayToEnd(Media(name));
        // 0.5 s of a -6 dBFS tone; codecs add a little silence at the ends.
        EXPECT_GT(heard.soundSeconds, 0.4);
        EXPECT_LT(heard.soundSeconds, 0.7);
        EXPECT_GT(heard.peak, 8000);
    }
}

TEST_F(AudioLayer, WmaAndFlacNeedTheirPlugins) {
    for (const wchar_t* name : {L"tone.wma", L"tone.flac"}) {
        EXPECT_EQ(Create(Media(name)), 0u);
        EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorFileForm);
    }
    std::wstring bin = BinaryDir() + L"bin\\";
    EXPECT_EQ(audio::PluginLoad((bin + L"missing.dll").c_str(), audio::kUnicode), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorFileOpen);
    EXPECT_EQ(audio::PluginLoad(L"C:\\windows\\system32\\winmm.dll", audio::kUnicode), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorFileForm);

    audio::Handle wma = audio::PluginLoad((bin + L"basswma.dll").c_str(), audio::kUnicode);
    audio::Handle flac = audio::PluginLoad((bin + L"bassflac.dll").c_str(), audio::kUnicode);
    EXPECT_NE(wma, 0u);
    EXPECT_NE(flac, 0u);
    EXPECT_NE(wma, flac);
    EXPECT_EQ(audio::PluginLoad((bin + L"basswma.dll").c_str(), audio::kUnicode), wma); // already loaded

    for (const wchar_t* name : {L"tone.wma", L"tone.flac"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        CaptureStats heard = PlayToEnd(Media(name));
        EXPECT_GT(heard.soundSeconds, 0.4);
        EXPECT_GT(heard.peak, 8000);
    }
    // The plug-ins take only their own formats.
    EXPECT_EQ(Create(Media(L"notaudio.mp3")), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorFileForm);
}

TEST_F(AudioLayer, ABuiltInSoundIsHeard) {
    CaptureStats heard = PlayToEnd(BinaryDir() + L"bin\\Sounds\\Alarm.mp3");
    EXPECT_GT(heard.soundSeconds, 1.0);
    EXPECT_GT(heard.peak, 3000);
    EXPECT_LT(heard.peak, 32767);
}

TEST_F(AudioLayer, ALoopingStreamPlaysOnWithoutGapsUntilStopped) {
    CaptureMark mark;
    audio::Handle stream = Create(Media(L"loop.wav"), audio::kSampleLoop);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    // Wait until well past the 0.3 s file (the sink is unpaced, so this takes about a second).
    auto end = std::chrono::steady_clock::now() + 30s;
    while (Measure(mark.SamplesSince()).seconds < 2.0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(audio::ChannelIsActive(stream), audio::kActivePlaying);
    EXPECT_TRUE(audio::ChannelStop(stream));
    EXPECT_EQ(audio::ChannelIsActive(stream), audio::kActiveStopped);
    CaptureStats heard = mark.Since();
    EXPECT_GT(heard.soundSeconds, 1.9);
    EXPECT_LT(heard.longestGapSeconds, 0.002); // the restart is seamless
    EXPECT_TRUE(audio::StreamFree(stream));
}

TEST_F(AudioLayer, RestartPlaysAnEndedStreamAgain) {
    audio::Handle stream = Create(Media(L"tone.wav"));
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(audio::ChannelIsActive(stream), audio::kActiveStopped); // created, not started
    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    ASSERT_TRUE(WaitUntilEnded(stream));
    CaptureMark mark;
    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    EXPECT_EQ(audio::ChannelIsActive(stream), audio::kActivePlaying);
    ASSERT_TRUE(WaitUntilEnded(stream));
    EXPECT_TRUE(audio::StreamFree(stream));
    EXPECT_GT(mark.Since().soundSeconds, 0.4);
}

// A preview's open: the call returns before the decoder and the output open; the sound is heard
// all the same, and a file that cannot be decoded only ends its stream.
TEST_F(AudioLayer, AStreamOpenedInTheBackgroundPlaysOrEndsQuietly) {
    {
        CaptureMark mark;
        audio::Handle stream = Create(Media(L"tone.mp3"), audio::kOpenInBackground);
        ASSERT_NE(stream, 0u);
        EXPECT_TRUE(audio::ChannelPlay(stream, true)); // told before its output may be open
        EXPECT_TRUE(WaitUntilEnded(stream));
        EXPECT_TRUE(audio::StreamFree(stream));
        CaptureStats heard = mark.Since();
        EXPECT_GT(heard.soundSeconds, 0.4);
        EXPECT_LT(heard.soundSeconds, 0.7);
    }
    // A wave file whose sound is in a coding nothing decodes.
    const std::wstring broken = BinaryDir() + L"tests\\alarm\\broken-coding.wav";
    {
        std::string bytes = std::string("RIFF") + std::string("\x24\x04\0\0", 4) + "WAVEfmt " +
                            std::string("\x10\0\0\0\x34\x12\x02\0\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0", 20) + "data" +
                            std::string("\0\x04\0\0", 4) + std::string(1024, '\x55');
        HANDLE f = CreateFileW(broken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(f);
    }
    EXPECT_EQ(Create(broken), 0u) << "waited for, the open fails";
    CaptureMark mark;
    audio::Handle stream = Create(broken, audio::kOpenInBackground);
    ASSERT_NE(stream, 0u);
    EXPECT_TRUE(audio::ChannelPlay(stream, true));
    EXPECT_TRUE(WaitUntilEnded(stream, 10s));
    EXPECT_TRUE(audio::StreamFree(stream));
    EXPECT_EQ(mark.Since().soundSeconds, 0.0);
    DeleteFileW(broken.c_str());
}

TEST_F(AudioLayer, FreeEndsEveryStream) {
    audio::Handle a = Create(Media(L"loop.wav"), audio::kSampleLoop);
    audio::Handle b = Create(Media(L"tone.mp3"));
    // Freed in the background: Free still waits for its thread.
    audio::Handle c = Create(Media(L"tone.wav"), audio::kOpenInBackground);
    ASSERT_NE(c, 0u);
    audio::ChannelPlay(c, true);
    EXPECT_TRUE(audio::StreamFree(c));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    audio::ChannelPlay(a, true);
    EXPECT_TRUE(audio::Free());
    EXPECT_EQ(audio::ChannelIsActive(a), audio::kActiveStopped);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorHandle);
    EXPECT_FALSE(audio::StreamFree(b));
    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, 44100, 0, nullptr, nullptr));
}

} // namespace
