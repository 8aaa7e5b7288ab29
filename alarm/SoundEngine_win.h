// The sound engine's Windows side: the audio layer and the program's services behind the
// engine's interfaces, and the two short sounds played from the program's resources.
#pragma once

#include "alarm/BeepMelody.h"
#include "alarm/SoundEngine.h"
#include "alarm/SystemVolume.h"
#include "core/Engine.h"

#include <random>
#include <string>
#include <vector>

// The engine's calls, made on our audio layer.
class LayerAudioApi : public AudioApi {
public:
    bool SetConfig(uint32_t option, uint32_t value) override;
    bool Init(int device, uint32_t frequency, uint32_t flags, void* window) override;
    uint32_t PluginLoad(const std::wstring& file, uint32_t flags) override;
    uint32_t StreamCreateFile(const std::wstring& file, uint32_t flags) override;
    bool ChannelPlay(uint32_t stream, bool restart) override;
    uint32_t ChannelIsActive(uint32_t stream) override;
    bool ChannelStop(uint32_t stream) override;
    bool StreamFree(uint32_t stream) override;
    int ErrorGetCode() override;
    bool Free() override;
};

// Files, shell, random choice and the beep melody from Windows; the rest through the roles the
// program wires once each (a part not wired yet is left out: no picture switch, no warning, no
// restore, no sound names).
class WinSoundServices : public SoundServices {
public:
    explicit WinSoundServices(ToneFunction tone = {}); // empty tone: Windows' Beep

    void SetPlayButton(PlayButtonView* view) { playButton_ = view; }
    void SetWarnings(WarningSink* sink) { warnings_ = sink; }
    void SetVolumeRestore(VolumeRestore* volume) { volume_ = volume; }
    void SetSoundNames(const std::vector<TKxLangSoundName>* names) { soundNames_ = names; } // Lang.SoundNames

    bool FileExists(const std::wstring& path) override;
    bool DirectoryExists(const std::wstring& path) override;
    std::vector<std::wstring> FindFiles(const std::wstring& folder, const std::wstring& pattern) override;
    unsigned Random(unsigned count) override;
    void ShellOpen(const std::wstring& path) override;
    void StartBeepMelody() override;
    void StopBeepMelody() override;
    void SetPlayButtonPlaying(bool playing) override;
    void ShowWarning(const std::wstring& text) override;
    void RestoreSystemVolume() override;
    const std::vector<TKxLangSoundName>& SoundNames() override;
    std::wstring ProgramFolder() override;
    std::wstring SoundsFolder() override;

    BeepMelody& Melody() { return melody_; }

private:
    BeepMelody melody_;
    std::minstd_rand random_; // seeded once, when the program creates the engine
    std::vector<TKxLangSoundName> noNames_;
    PlayButtonView* playButton_ = nullptr;
    WarningSink* warnings_ = nullptr;
    VolumeRestore* volume_ = nullptr;
    const std::vector<TKxLangSoundName>* soundNames_ = nullptr;
};

// The metronome file: programFolder + "Sounds\Metronome.wav" when it exists at the time of the
// call (once at start-up), else empty.
void InitMetronomeFile(const std::wstring& programFolder);
const std::wstring& MetronomeFile();

// Both return whether the sound started.
bool PlayMetronomeTick(); // the file, else the METRONOMWAV resource; cuts off the previous tick

// The engine's metronome, played as above.
class MetronomeSound : public Metronome {
public:
    void PlayMetronomeTick() override { ::PlayMetronomeTick(); }
};
bool PlaySilence(); // the SILENCE resource

// The warm-up ahead of an alarm that plays reference (SoundWarmUp's): the engine's output device
// and the sound's decoder (with Media Foundation), then the silent sound, which opens the
// system's audio path as the alarm's first sound would. Nothing once a sound has opened the device.
void WarmSoundPath(SoundEngine& engine, const std::wstring& reference);
