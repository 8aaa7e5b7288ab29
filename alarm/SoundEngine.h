// The sound engine: what plays when an alarm fires or a sound is previewed, and what happens when
// a sound cannot be played. The decisions are portable; the audio layer and the program's
// services come in through the two interfaces below (SoundEngine_win.h binds them to Windows).
#pragma once

#include "alarm/SoundCatalogue.h"
#include "alarm/Wakeup.h"
#include "core/Engine.h"
#include "settings/ProgramOptions.h"
#include "support/IntervalTimer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The text failure messages append for an audio-layer error code.
std::wstring BassErrorText(int code);

// True when the extension (with the dot, any letter case) is one of the audio extensions.
bool IsAudioFileName(const std::wstring& path);

// A catalogue name (no ".", "\", "/" or ":") becomes the path of its mp3 in soundsFolder (a display
// name in any language maps back to its stored name first); anything else is a path already.
std::wstring ResolveSoundFile(const std::wstring& reference, const std::vector<TKxLangSoundName>& catalogue,
                              const std::wstring& soundsFolder);

// The audio-layer calls the engine makes (audio::* in the program, a recording fake in tests).
class AudioApi {
public:
    virtual ~AudioApi() = default;
    virtual bool SetConfig(uint32_t option, uint32_t value) = 0;
    virtual bool Init(int device, uint32_t frequency, uint32_t flags, void* window) = 0;
    virtual uint32_t PluginLoad(const std::wstring& file, uint32_t flags) = 0;
    virtual uint32_t StreamCreateFile(const std::wstring& file, uint32_t flags) = 0; // whole file
    virtual bool ChannelPlay(uint32_t stream, bool restart) = 0;
    virtual uint32_t ChannelIsActive(uint32_t stream) = 0;
    virtual bool ChannelStop(uint32_t stream) = 0;
    virtual bool StreamFree(uint32_t stream) = 0;
    virtual int ErrorGetCode() = 0;
    virtual bool Free() = 0;
};

// Everything else the engine needs from the program.
class SoundServices {
public:
    virtual ~SoundServices() = default;
    virtual bool FileExists(const std::wstring& path) = 0;
    virtual bool DirectoryExists(const std::wstring& path) = 0;
    virtual std::vector<std::wstring> FindFiles(const std::wstring& folder, const std::wstring& pattern) = 0;
    virtual unsigned Random(unsigned count) = 0; // 0 <= result < count
    virtual void ShellOpen(const std::wstring& path) = 0;
    virtual void StartBeepMelody() = 0;
    virtual void StopBeepMelody() = 0;
    virtual void SetPlayButtonPlaying(bool playing) = 0; // the edit dialog's Play picture (false) or Stop picture
    virtual void ShowWarning(const std::wstring& text) = 0;
    virtual void RestoreSystemVolume() = 0;
    virtual const std::vector<TKxLangSoundName>& SoundNames() = 0;
    virtual std::wstring ProgramFolder() = 0; // both end with a backslash
    virtual std::wstring SoundsFolder() = 0;
};

// A random file (*.mp3, then *.wav, then *.wma) of folder, or folder itself when it has none.
std::wstring PickRandomSoundFile(const std::wstring& folder, SoundServices& services);

// The edit dialog's play button: the Play picture (false) or the Stop picture.
class PlayButtonView {
public:
    virtual ~PlayButtonView() = default;
    virtual void SetPlayButtonPlaying(bool playing) = 0;
};

// Where the engine's warnings are shown (the program's warning box).
class WarningSink {
public:
    virtual ~WarningSink() = default;
    virtual void ShowWarning(const std::wstring& text) = 0;
};

// The engine's state, owned by the program object: the one alarm stream and the two timers.
class SoundEngine {
public:
    // The timers belong to the program; the engine sets their handlers and the check interval.
    SoundEngine(AudioApi& audio, SoundServices& services, IntervalTimer& tmrStopSound,
                IntervalTimer& tmrCheckActivePlaying);
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    void InitSoundEngine(void* window);
    // The set-up is left for later: the plug-ins (and their warnings) for InitPendingSoundEngine,
    // after the first paint, and the output device for PrepareForAlarm or the first sound, as
    // opening it starts the system's audio services in the process for good. The first sound does
    // what is still left.
    void InitOnFirstSound(void* window) { pendingWindow_ = window, devicePending_ = pluginsPending_ = true; }
    void InitPendingSoundEngine() {
        if (pluginsPending_) LoadPlugins();
    }
    // Ahead of an alarm that plays reference: the output device opened (with the plug-ins, if still
    // left), and the sound's file opened once and let go, which loads its decoder. False when the
    // device was open already (a sound has played): the audio path is warm.
    bool PrepareForAlarm(const std::wstring& reference);
    void LoadBassPlugin(const std::wstring& fileName);
    void FreeSoundEngine(); // when the program ends, after the engine's alarm thread and its ticks have stopped

    // inBackground: the caller does not wait for the decoder and the output device (a preview
    // while the user types); a file that then fails to open stays silent.
    void PlayAlarmSound(const std::wstring& reference, bool loop, bool openNonAudio, bool reportErrors,
                        bool inBackground = false);
    void StopAlarmSound();
    bool IsAlarmSoundPlaying();
    void StartPlayDurationTimer(int playSoundDuration); // the "PlaySoundDuration" index 0-5

    void tmrCheckActivePlayingTimer();
    void tmrStopSoundTimer();

    uint32_t Stream() const { return stream_; }

private:
    void InitDevice(void* window);
    void LoadPlugins();
    void FreeStream();

    AudioApi& audio_;
    SoundServices& services_;
    IntervalTimer& tmrStopSound_;
    IntervalTimer& tmrCheckActivePlaying_;
    uint32_t stream_ = 0;
    void* pendingWindow_ = nullptr;
    bool devicePending_ = false, pluginsPending_ = false;
};

// Gets the sound path ready shortly before the next alarm, once per process, so the alarm's
// first sound does not pay for opening it; opened at the start it would keep the system's audio
// threads and buffers in the process for good. With no alarm within the lead it costs one timer
// set for the moment of the warm-up, none while no alarm is armed.
class SoundWarmUp : public NextAlarmWatch {
public:
    // The warm-up takes about 0.1 s of the main thread: a wide margin for a loaded machine, and half
    // a second off the second boundaries, where the ticks and the alarms come.
    static constexpr int64_t kLeadMs = 30500;
    // The timer's longest single wait; a later moment is approached in steps.
    static constexpr int64_t kMaxWaitMs = 86400000;
    // Within the lead the warm-up still comes from the timer, at its shortest wait: a timer's
    // message comes after the paint of windows just shown, which the warm-up would hold up.
    static constexpr unsigned kSoonMs = 1;

    // timer: the program's, main thread; warm: the warm-up itself, for the line due next.
    using Warm = std::function<void(const std::wstring& line)>;
    SoundWarmUp(IntervalTimer& timer, Warm warm);
    SoundWarmUp(const SoundWarmUp&) = delete;
    SoundWarmUp& operator=(const SoundWarmUp&) = delete;

    void NextAlarmArmed(DateTime moment, const std::wstring& line) override;
    // The first paint is done: before it nothing is warmed, as the start-up must not wait for it.
    void SetReady();
    bool Done() const { return done_; }

private:
    void Schedule(bool fromTimer);

    IntervalTimer& timer_;
    Warm warm_;
    DateTime next_ = kNoMoment;
    std::wstring line_;
    bool ready_ = false, done_ = false;
};

// The sound engine as the notification window plays through it: the alarm opens any file the
// user chose and reports nothing, and its length is the option's at the time it starts.
class AlarmSoundPlayer : public AlarmSound {
public:
    AlarmSoundPlayer(SoundEngine& engine, const AlarmOptions& options) : engine_(engine), options_(options) {}
    void PlayAlarmSound(const std::wstring& sound, bool loop) override {
        engine_.PlayAlarmSound(sound, loop, true, false);
    }
    void StopAlarmSound() override { engine_.StopAlarmSound(); }
    void StartPlayDurationTimer() override { engine_.StartPlayDurationTimer(options_.PlaySoundDuration()); }

private:
    SoundEngine& engine_;
    const AlarmOptions& options_;
};
