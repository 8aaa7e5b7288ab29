// The system volume: the master level and mute of the default output, through Core Audio on
// Windows Vista and later and the legacy mixer before. Both back ends sit behind seams so tests
// can stand in for them (Wine implements neither the endpoint master volume nor its mute).
#pragma once

#include "alarm/SystemVolume.h"
#include "alarm/audio/ComPtr_win.h"

#include <windows.h>
#include <mmsystem.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct IAudioEndpointVolume;

// The multimedia mixer functions the volume object calls (winmm in the program).
class MixerApi {
public:
    virtual ~MixerApi() = default;
    virtual MMRESULT Open(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) = 0;
    virtual MMRESULT Close(HMIXER mixer) = 0;
    virtual MMRESULT GetDevCaps(UINT_PTR id, MIXERCAPSW* caps) = 0;
    virtual MMRESULT GetLineInfo(HMIXEROBJ mixer, MIXERLINEW* line, DWORD flags) = 0;
    virtual MMRESULT GetLineControls(HMIXEROBJ mixer, MIXERLINECONTROLSW* controls, DWORD flags) = 0;
    virtual MMRESULT GetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) = 0;
    virtual MMRESULT SetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) = 0;
};

class WinMixerApi : public MixerApi {
public:
    MMRESULT Open(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) override;
    MMRESULT Close(HMIXER mixer) override;
    MMRESULT GetDevCaps(UINT_PTR id, MIXERCAPSW* caps) override;
    MMRESULT GetLineInfo(HMIXEROBJ mixer, MIXERLINEW* line, DWORD flags) override;
    MMRESULT GetLineControls(HMIXEROBJ mixer, MIXERLINECONTROLSW* controls, DWORD flags) override;
    MMRESULT GetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) override;
    MMRESULT SetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) override;
};

// Finds the volume interface of the default output (render, console) endpoint.
class EndpointSource {
public:
    virtual ~EndpointSource() = default;
    // A new reference in *endpoint on success.
    virtual HRESULT Acquire(IAudioEndpointVolume** endpoint) = 0;
};

// Device enumerator, default endpoint, activation: each released as soon as the next is held.
// COM must be initialised on the calling thread.
class DefaultEndpointSource : public EndpointSource {
public:
    HRESULT Acquire(IAudioEndpointVolume** endpoint) override;
};

// The volume holder the program creates at start-up (a plain object: it is never shown); it opens
// the mixer and the endpoint at its first use.
class TVolumeSetForm : public SystemVolume {
public:
    using LogFunction = std::function<void(const std::wstring&)>;
    // callbackWindow receives the mixer's change notifications; log is the debug log (may be
    // empty). The seams must outlive the object.
    TVolumeSetForm(MixerApi& mixer, EndpointSource& endpoints, bool vistaOrLater, HWND callbackWindow,
                   LogFunction log = {});
    ~TVolumeSetForm() override;
    TVolumeSetForm(const TVolumeSetForm&) = delete;
    TVolumeSetForm& operator=(const TVolumeSetForm&) = delete;

    int GetSystemVolume() override;
    bool GetSystemMute() override;
    std::optional<int> ReadSystemVolume() override; // these two look the endpoint up again first
    std::optional<bool> ReadSystemMute() override;
    void SetSystemVolume(int level) override; // 0 and below give 0, 100 and above 100
    void SetSystemMute(bool mute) override;
    void RaiseVolume(int n); // by n points (1-100), at most 100
    void LowerVolume(int n); // by n points (1-100), at least 0

    bool Usable();
    unsigned Step();

private:
    void Open();
    void FindMixerLine();
    void AcquireEndpoint();
    bool ReadLevel();
    bool ReadMute();
    bool ReadMixerValue(DWORD control, DWORD& value);
    bool WriteMixerValue(DWORD control, DWORD value);
    void ChangeBy(int n, bool raise);

    MixerApi& mixerApi_;
    EndpointSource& endpoints_;
    bool vista_;
    HWND callbackWindow_;
    bool opened_ = false;
    HMIXER mixer_ = nullptr;
    MIXERCAPSW caps_{};
    DWORD volumeControl_ = 0;
    DWORD minimum_ = 0;
    DWORD maximum_ = 0;
    unsigned step_ = 0;
    DWORD muteControl_ = 0;
    bool haveMuteControl_ = false;
    DWORD muteValue_ = 0;
    DWORD volumeValue_ = 0;
    bool usable_ = false;
    int volume_ = 0;
    bool mute_ = false;
    int deviceIndex_ = 1; // the default endpoint
    ComPtr<IAudioEndpointVolume> endpoint_;
};
