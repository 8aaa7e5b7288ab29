/*
 * Binds the engine's two interfaces to Windows: audio calls pass straight to the audio layer,
 * while the services go to the file helpers, the shell, the beep melody and a few attached
 * objects. A warning, button change or volume restore is dropped when its object is not set. The
 * metronome tick and the silent warm-up sound use PlaySoundW instead, and so bypass the engine's
 * stream.
 */
#include "alarm/SoundEngine_win.h"

#include "alarm/audio/Audio.h"
#include "support/AppPaths.h"
#include "support/FileIo.h"

#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

bool LayerAudioApi::SetConfig(uint32_t option, uint32_t value) {
    return audio::SetConfig(option, value);
}

bool LayerAudioApi::Init(int device, uint32_t frequency, uint32_t flags, void* window) {
    return audio::Init(device, frequency, flags, window, nullptr);
}

uint32_t LayerAudioApi::PluginLoad(const std::wstring& file, uint32_t flags) {
    return audio::PluginLoad(file.c_str(), flags);
}

uint32_t LayerAudioApi::StreamCreateFile(const std::wstring& file, uint32_t flags) {
    return audio::StreamCreateFile(false, file.c_str(), 0, 0, flags);
}

bool LayerAudioApi::ChannelPlay(uint32_t stream, bool restart) {
    return audio::ChannelPlay(stream, restart);
}
uint32_t LayerAudioApi::ChannelIsActive(uint32_t stream) {
    return audio::ChannelIsActive(stream);
}
bool LayerAudioApi::ChannelStop(uint32_t stream) {
    return audio::ChannelStop(stream);
}
bool LayerAudioApi::StreamFree(uint32_t stream) {
    return audio::StreamFree(stream);
}
int LayerAudioApi::ErrorGetCode() {
    return audio::ErrorGetCode();
}
bool LayerAudioApi::Free() {
    return audio::Free();
}

namespace {

// Beep returns only when the tone is over, which is what paces the melody thread.
ToneFunction SpeakerBeep() {
    return [](unsigned frequency, unsigned milliseconds) { Beep(frequency, milliseconds); };
}

// Empty means that the built-in tick is played; this is also the state before InitMetronomeFile
// has run.
std::wstring metronomeFile;

} // namespace

// The process id is mixed into the seed to help two copies started in the same clock tick make
// different picks.
WinSoundServices::WinSoundServices(ToneFunction tone)
    : melody_(tone ? std::move(tone) : SpeakerBeep()),
      random_(
          static_cast<unsigned>(GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 16))) {}

bool WinSoundServices::FileExists(const std::wstring& path) {
    return ::FileExists(path);
}
bool WinSoundServices::DirectoryExists(const std::wstring& path) {
    return ::DirectoryExists(path);
}

std::vector<std::wstring> WinSoundServices::FindFiles(const std::wstring& folder, const std::wstring& pattern) {
    return ::FindFiles(folder, pattern);
}

unsigned WinSoundServices::Random(unsigned count) {
    // The distribution includes both its bounds, hence count - 1, which would wrap to the largest
    // unsigned value for a count of 0.
    if (count == 0) return 0;
    return std::uniform_int_distribution<unsigned>(0, count - 1)(random_);
}

void WinSoundServices::ShellOpen(const std::wstring& path) {
    ShellExecuteW(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void WinSoundServices::StartBeepMelody() {
    melody_.StartBeepMelody();
}
void WinSoundServices::StopBeepMelody() {
    melody_.StopBeepMelody();
}

void WinSoundServices::SetPlayButtonPlaying(bool playing) {
    if (playButton_) playButton_->SetPlayButtonPlaying(playing);
}

void WinSoundServices::ShowWarning(const std::wstring& text) {
    if (warnings_) warnings_->ShowWarning(text);
}

void WinSoundServices::RestoreSystemVolume() {
    if (volume_) volume_->RestoreSystemVolume();
}

// The fallback is a member and not a temporary, so the returned reference stays valid. With an
// empty list, a sound name resolves to itself.
const std::vector<TKxLangSoundName>& WinSoundServices::SoundNames() {
    return soundNames_ ? *soundNames_ : noNames_;
}

std::wstring WinSoundServices::ProgramFolder() {
    return ::ProgramFolder();
}
std::wstring WinSoundServices::SoundsFolder() {
    return ::SoundsFolder();
}

// The disk is checked here and not at each tick, so a file added or removed later is noticed only
// at the next call.
void InitMetronomeFile(const std::wstring& programFolder) {
    std::wstring path = programFolder + L"Sounds\\Metronome.wav";
    metronomeFile = ::FileExists(path) ? path : std::wstring();
}

const std::wstring& MetronomeFile() {
    return metronomeFile;
}

// PlaySoundW with the program's module is the documented way to play a WAVE resource (sndPlaySoundW
// documents no resource flag); the flags are otherwise those of sndPlaySoundW's call.
bool PlayMetronomeTick() {
    // SND_ASYNC returns without waiting for the sound, and a new tick cuts off one that is still
    // sounding.
    if (!metronomeFile.empty()) return PlaySoundW(metronomeFile.c_str(), nullptr, SND_FILENAME | SND_ASYNC) != FALSE;
    return PlaySoundW(L"metronomwav", GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC) != FALSE;
}

bool PlaySilence() {
    return PlaySoundW(L"silence", GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC) != FALSE;
}

// The silence is played only when the device had still to be opened; a false result means that the
// path is already warm.
void WarmSoundPath(SoundEngine& engine, const std::wstring& reference) {
    if (engine.PrepareForAlarm(reference)) PlaySilence();
}
