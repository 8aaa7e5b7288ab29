/*
 * Decides what is heard for a sound reference and what happens when it cannot be played.
 * PlayAlarmSound finishes any postponed set-up, frees the previous stream, resolves the reference
 * to a file and then either passes it to the shell or opens and starts a stream. The one handle in
 * stream_ is shared by play, stop and both timers: the check timer notices that a sound has ended,
 * and the stop timer ends one that has reached its time limit. SoundWarmUp stands apart and turns
 * the moment of the next alarm into a single early call of its callback.
 */
#include "alarm/SoundEngine.h"

#include "alarm/audio/Audio.h"
#include "support/KxLib.h"

#include <algorithm>
#include <array>

namespace {

const wchar_t* const kCrLf = L"\r\n";

// The code must lie in 0-46 or 1000-1005, which BassErrorText checks before the call, as anything
// else would index outside the tables. Code 1002 reads entry 2 of the second table; a gap such as
// 10 or 1003 gives "Unknown error".
const wchar_t* ErrorTableText(int code) {
    static const std::array<const wchar_t*, 47> kTexts = {
        L"All is OK",                                           // 0
        L"Memory error",                                        // 1
        L"Can't open the file",                                 // 2
        L"Can't find a free sound driver",                      // 3
        L"The sample buffer was lost",                          // 4
        L"Invalid handle",                                      // 5
        L"Unsupported sample format",                           // 6
        L"Invalid position",                                    // 7
        L"The Init function has not been successfully called",  // 8
        L"The Start function has not been successfully called", // 9
        nullptr,
        nullptr,
        nullptr,
        nullptr,                                // 10-13
        L"Already initialized/paused/whatever", // 14
        nullptr,
        nullptr,
        nullptr,                                   // 15-17
        L"Can't get a free channel",               // 18
        // 19 and 20 are written in two pieces; the texts are the table's, unchanged.
        L"An illegal type was "
        L"specified",                              // 19
        L"An illegal parameter was "
        L"specified",                              // 20
        L"No 3D support",                          // 21
        L"No EAX support",                         // 22
        L"Illegal device number",                  // 23
        L"Not playing",                            // 24
        L"Illegal sample rate",                    // 25
        nullptr,                                   // 26
        L"The stream is not a file stream",        // 27
        nullptr,                                   // 28
        L"No hardware voices available",           // 29
        nullptr,                                   // 30
        L"The MOD music has no sequence data",     // 31
        L"No internet connection could be opened", // 32
        L"Couldn't create the file",               // 33
        L"Effects are not available",              // 34
        nullptr,
        nullptr,                                          // 35-36
        L"Requested data is not available",               // 37
        L"The channel is/isn't a \"decoding channel\"",   // 38
        L"A sufficient DirectX version is not installed", // 39
        L"Connection timedout",                           // 40
        L"Unsupported file format",                       // 41
        L"Unavailable speaker",                           // 42
        L"Invalid BASS version (used by add-ons)",        // 43
        L"Codec is not available/supported",              // 44
        L"The channel/file has ended",                    // 45
        L"The device is busy",                            // 46
    };
    static const std::array<const wchar_t*, 6> kMediaTexts = {
        L"The file is protected",                       // 1000
        L"Windows Media (9 or above) is not installed", // 1001
        L"Access denied (user/pass is invalid)",        // 1002
        nullptr,                                        // 1003
        L"Individualization is needed",                 // 1004
        L"Publishing point initialization problem",     // 1005
    };
    const wchar_t* text = code >= 0 && code <= 46 ? kTexts[code] : kMediaTexts[code - 1000];
    return text ? text : L"Unknown error";
}

std::wstring Lower(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

} // namespace

// The text begins with a line break so that it can be appended to a message. Code 2 gives the line
// "Error: Can't open the file." and then "Error code: 2"; a code outside the known ranges, such as
// 5000, gives the code line alone.
std::wstring BassErrorText(int code) {
    std::wstring text;
    if ((code >= 0 && code <= 46) || (code >= 1000 && code <= 1005))
        text += kCrLf + std::wstring(L"Error: ") + ErrorTableText(code) + L".";
    else if (code == 6000)
        text += kCrLf + std::wstring(L"Error: Non-streamable due to MP4 atom order (\"mdat\" before \"moov\").");
    text += kCrLf + std::wstring(L"Error code: ") + std::to_wstring(code);
    return text;
}

bool IsAudioFileName(const std::wstring& path) {
    static const wchar_t* const kExtensions[] = {L".mp3", L".mp2",  L".mp1",  L".wav",  L".wma",
                                                 L".ogg", L".flac", L".mp4",  L".m4a",  L".mov",
                                                 L".aac", L".aif",  L".aiff", L".aifc", L".afc"};
    size_t separator = path.find_last_of(L"\\:");
    size_t dot = path.rfind(L'.');
    // A dot before the last separator belongs to a folder name: "C:\a.b\tune" has no extension.
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator)) return false;
    // The extensions are ASCII, so an ASCII lower-casing is exact here.
    std::wstring extension = Lower(path.substr(dot));
    for (const wchar_t* known : kExtensions)
        if (extension == known) return true;
    return false;
}

std::wstring ResolveSoundFile(const std::wstring& reference, const std::vector<TKxLangSoundName>& catalogue,
                              const std::wstring& soundsFolder) {
    // With a catalogue entry "Bells7" shown as "Bells 7", the reference "Bells 7" becomes
    // soundsFolder followed by "Bells7.mp3". A stored name, when no entry displays it, comes back
    // from SoundStoredName as it is and so works too.
    if (reference.empty() || reference.find_first_of(L"./\\:") != std::wstring::npos) return reference;
    return soundsFolder + SoundStoredName(catalogue, reference) + L".mp3";
}

std::wstring PickRandomSoundFile(const std::wstring& folder, SoundServices& services) {
    std::vector<std::wstring> names;
    for (const wchar_t* pattern : {L"*.mp3", L"*.wav", L"*.wma"}) {
        std::vector<std::wstring> found = services.FindFiles(folder, pattern);
        names.insert(names.end(), found.begin(), found.end());
    }
    // The folder itself then goes through the caller's remaining checks: PlayAlarmSound has the
    // shell open it when openNonAudio is set, and otherwise treats it as a file that is not found.
    if (names.empty()) return folder;
    unsigned index = services.Random(static_cast<unsigned>(names.size()));
    if (index >= names.size()) index = 0; // a generator that breaks its contract must not crash us
    return JoinPath(folder, names[index]);
}

SoundEngine::SoundEngine(AudioApi& audio, SoundServices& services, IntervalTimer& tmrStopSound,
                         IntervalTimer& tmrCheckActivePlaying)
    : audio_(audio), services_(services), tmrStopSound_(tmrStopSound), tmrCheckActivePlaying_(tmrCheckActivePlaying) {
    // Both timers are off until a sound needs them. Their handlers capture this, so neither may
    // tick after the engine is gone.
    tmrStopSound_.SetEnabled(false);
    tmrStopSound_.SetOnTimer([this] { tmrStopSoundTimer(); });
    tmrCheckActivePlaying_.SetEnabled(false);
    tmrCheckActivePlaying_.SetInterval(100);
    tmrCheckActivePlaying_.SetOnTimer([this] { tmrCheckActivePlayingTimer(); });
}

void SoundEngine::InitSoundEngine(void* window) {
    InitDevice(window);
    LoadPlugins();
}

// The flag is cleared before the attempt, so a device that fails is not tried again at each later
// sound.
void SoundEngine::InitDevice(void* window) {
    devicePending_ = false;
    if (!audio_.SetConfig(audio::kConfigDevDefault, 1))
        services_.ShowWarning(L"The default sound device has not been configured." +
                              BassErrorText(audio_.ErrorGetCode()));
    // The second attempt uses device 1 at 22000 instead of the default device at 44100. It adds no
    // warning of its own, as the user has just seen one.
    if (!audio_.Init(audio::kDefaultDevice, 44100, 0, window)) {
        services_.ShowWarning(L"The output sound device has not been initialized." +
                              BassErrorText(audio_.ErrorGetCode()));
        audio_.Init(1, 22000, 0, window);
    }
}

bool SoundEngine::PrepareForAlarm(const std::wstring& reference) {
    if (!devicePending_) return false;
    InitDevice(pendingWindow_);
    InitPendingSoundEngine();
    // The first stream of a kind pays for loading its decoder (under Wine about 50 ms of the first
    // sound). A file that does not open is the alarm's to report, not this.
    std::wstring path = ResolveSoundFile(reference, services_.SoundNames(), services_.SoundsFolder());
    // This stream has its own handle and is freed at once, so stream_ stays as it was. A reference
    // to a folder is not resolved to one of its files here: the random pick is made when the alarm
    // plays.
    if (!path.empty() && IsAudioFileName(path) && services_.FileExists(path))
        if (uint32_t stream = audio_.StreamCreateFile(path, audio::kUnicode)) audio_.StreamFree(stream);
    return true;
}

// Clearing the flag first means the plug-ins are tried once: a missing one does not warn again at
// every sound, and a call that arrives while a warning is showing does not load them a second
// time.
void SoundEngine::LoadPlugins() {
    pluginsPending_ = false;
    LoadBassPlugin(L"basswma.dll");
    LoadBassPlugin(L"bassflac.dll");
}

void SoundEngine::LoadBassPlugin(const std::wstring& fileName) {
    std::wstring path = services_.ProgramFolder() + fileName;
    if (!services_.FileExists(path)) {
        services_.ShowWarning(L"File " + fileName + L" is not found.");
        return;
    }
    if (audio_.PluginLoad(path, audio::kUnicode) == 0)
        services_.ShowWarning(L"Plugin " + fileName + L" could not be loaded." + BassErrorText(audio_.ErrorGetCode()));
}

// The stream goes first, while the audio layer that issued its handle is still up.
void SoundEngine::FreeSoundEngine() {
    FreeStream();
    audio_.Free();
}

// Zero means that no stream is held. Resetting the handle makes a repeated call do nothing, so
// play, stop and shutdown can all call this without checking.
void SoundEngine::FreeStream() {
    if (stream_ == 0) return;
    audio_.ChannelStop(stream_);
    audio_.StreamFree(stream_);
    stream_ = 0;
}

// An empty reference returns before anything is touched, so a sound already playing goes on. A
// failure shows a warning or starts the beep melody, depending on reportErrors. The time limit is
// not set here but by StartPlayDurationTimer.
void SoundEngine::PlayAlarmSound(const std::wstring& reference, bool loop, bool openNonAudio, bool reportErrors,
                                 bool inBackground) {
    if (reference.empty()) return;
    // The two parts are checked separately because the plug-ins may already have been loaded after
    // the first paint while the device is still waiting.
    if (devicePending_) InitDevice(pendingWindow_);
    InitPendingSoundEngine();
    // The old sound ends here even if the new one fails below. The check timer may still be
    // running from it; its next tick then finds nothing playing and resets the button and the
    // volume.
    FreeStream();

    std::wstring path = ResolveSoundFile(reference, services_.SoundNames(), services_.SoundsFolder());
    if (!services_.FileExists(path) && services_.DirectoryExists(path)) path = PickRandomSoundFile(path, services_);

    // This comes before the existence check, so a reference that is no file on disk, such as a web
    // address without an audio extension, still reaches the shell.
    if (openNonAudio && !IsAudioFileName(path)) {
        services_.ShellOpen(path);
        return;
    }
    if (!services_.FileExists(path)) {
        // "File %1 is not found!" is not a translated text, so the placeholder is filled here.
        if (reportErrors)
            services_.ShowWarning(ReplaceAll(L"File %1 is not found!", L"%1", path));
        else
            services_.StartBeepMelody();
        return;
    }

    stream_ = audio_.StreamCreateFile(path, audio::kUnicode | (loop ? audio::kSampleLoop : 0) |
                                                (inBackground ? audio::kOpenInBackground : 0));
    if (stream_ == 0) {
        if (reportErrors)
            services_.ShowWarning(L"Sound channel has not been initialized!" + BassErrorText(audio_.ErrorGetCode()) +
                                  L"." + kCrLf + L"File: " + path);
        else
            services_.StartBeepMelody();
        return;
    }
    if (!audio_.ChannelPlay(stream_, true)) {
        // The stream stays set: the next play or stop frees it.
        if (reportErrors)
            services_.ShowWarning(L"Cannot play sound!" + BassErrorText(audio_.ErrorGetCode()) + L"." + kCrLf +
                                  L"File: " + path);
        else
            services_.StartBeepMelody();
        return;
    }
    // Only a sound that has really started silences the melody, which an earlier failure may have
    // left running. After a failure the melody goes on until StopAlarmSound or a later successful
    // start.
    services_.StopBeepMelody();
    services_.SetPlayButtonPlaying(true);
    tmrCheckActivePlaying_.SetEnabled(true);
}

// Works in any state, also when only the melody is sounding or nothing is. The timers go off
// first, so no tick is left to act on a sound that has been stopped.
void SoundEngine::StopAlarmSound() {
    tmrStopSound_.SetEnabled(false);
    tmrCheckActivePlaying_.SetEnabled(false);
    services_.StopBeepMelody();
    FreeStream();
    services_.SetPlayButtonPlaying(false);
    services_.RestoreSystemVolume();
}

// The handle alone does not tell, as a sound that has ended keeps it until the next play or stop.
// The beep melody does not count as playing.
bool SoundEngine::IsAlarmSoundPlaying() {
    return stream_ != 0 && audio_.ChannelIsActive(stream_) == audio::kActivePlaying;
}

// Index 3 stands for 10 minutes and gives 600000 ms. The timer is switched off first so that the
// limit of an earlier sound cannot cut this one short; index 0 or one out of range leaves it off,
// and the sound has no limit.
void SoundEngine::StartPlayDurationTimer(int playSoundDuration) {
    static const unsigned kMinutes[] = {0, 1, 5, 10, 30, 60};
    tmrStopSound_.SetEnabled(false);
    if (playSoundDuration < 1 || playSoundDuration > 5) return;
    tmrStopSound_.SetInterval(kMinutes[playSoundDuration] * 60000u);
    tmrStopSound_.SetEnabled(true);
}

void SoundEngine::tmrCheckActivePlayingTimer() {
    // Any state other than playing counts as the end. The stop timer is not touched, so if it is
    // set it still fires later and frees the stream through StopAlarmSound.
    if (stream_ != 0 && audio_.ChannelIsActive(stream_) == audio::kActivePlaying) return;
    // The stream is kept: the next play or stop frees it.
    tmrCheckActivePlaying_.SetEnabled(false);
    services_.SetPlayButtonPlaying(false);
    services_.RestoreSystemVolume();
}

void SoundEngine::tmrStopSoundTimer() {
    StopAlarmSound();
}

SoundWarmUp::SoundWarmUp(IntervalTimer& timer, Warm warm) : timer_(timer), warm_(std::move(warm)) {
    if (timer_.Enabled()) timer_.SetEnabled(false);
    // The handler passes true, and only such a call can run the warm-up; the other callers merely
    // set the timer.
    timer_.SetOnTimer([this] { Schedule(true); });
}

// The newest moment replaces the one before, and kNoMoment leaves the timer off. Once the warm-up
// has run, a new alarm changes nothing.
void SoundWarmUp::NextAlarmArmed(DateTime moment, const std::wstring& line) {
    next_ = moment;
    line_ = line;
    Schedule(false);
}

void SoundWarmUp::SetReady() {
    ready_ = true;
    Schedule(false);
}

void SoundWarmUp::Schedule(bool fromTimer) {
    // Recomputed from the clock at every call: a timer that came early or a clock that moved
    // meanwhile only sets the timer again. A timer not set is left alone (each change of a
    // Windows timer is a call to the window system's server).
    if (timer_.Enabled()) timer_.SetEnabled(false);
    // An alarm 40000 ms ahead sets a wait of 9500 ms. One two days ahead (172800000 ms) is capped
    // at 86400000 ms, and the tick after that computes the rest, 86369500 ms. A moment already
    // past counts as within the lead. If the first paint is still to come by then, no branch
    // applies and the timer stays off until SetReady calls again.
    if (done_ || next_ == kNoMoment) return;
    const int64_t ahead = next_.MillisecondsSince(NowWithMilliseconds());
    if (ahead > kLeadMs) {
        timer_.SetInterval(static_cast<unsigned>(std::min(ahead - kLeadMs, kMaxWaitMs)));
        timer_.SetEnabled(true);
    } else if (ready_ && !fromTimer) {
        timer_.SetInterval(kSoonMs);
        timer_.SetEnabled(true);
    } else if (ready_) {
        // Set before the callback runs, so that a call of NextAlarmArmed from inside it cannot
        // start a second warm-up.
        done_ = true;
        if (warm_) warm_(line_);
    }
}
