/*
 * Reads and changes the default output's level and mute, through the Core Audio endpoint when
 * vista_ is set and through the legacy mixer otherwise. Public calls first run Open, which sets up
 * both back ends once; changes and the Read calls then look the endpoint up again. ReadLevel and
 * ReadMute refresh the cached volume_ and mute_, from which relative changes are worked out. Two
 * fields gate the work: usable_ says a device was found, and step_ is the size of one percent,
 * where zero stops level access.
 */
#include "alarm/Volume_win.h"

// mingw-w64's endpointvolume.h needs the Media Foundation headers first.
#include <mfapi.h>
#include <mfidl.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <algorithm>
#include <cmath>

namespace {

// The context passed with every change, so our own change notifications can be told apart.
const GUID kEventContext = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Type 0 is not among these, so a line whose type was zeroed after a failed read is turned down
// here.
bool IsOutputLine(DWORD type) {
    return type == MIXERLINE_COMPONENTTYPE_DST_DIGITAL || type == MIXERLINE_COMPONENTTYPE_DST_MONITOR ||
           type == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS || type == MIXERLINE_COMPONENTTYPE_DST_HEADPHONES;
}

// The mixer functions take a handle or a device number in the same parameter; the calls using this
// cast also pass MIXER_OBJECTF_HMIXER to say it is a handle.
HMIXEROBJ Object(HMIXER mixer) {
    return reinterpret_cast<HMIXEROBJ>(mixer);
}

} // namespace

// This and the calls below pass straight on to winmm and hand back its result codes unchanged; the
// volume object decides what a failure means.
MMRESULT WinMixerApi::Open(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    return mixerOpen(mixer, id, callback, instance, flags);
}
MMRESULT WinMixerApi::Close(HMIXER mixer) {
    return mixerClose(mixer);
}
MMRESULT WinMixerApi::GetDevCaps(UINT_PTR id, MIXERCAPSW* caps) {
    return mixerGetDevCapsW(id, caps, sizeof(*caps));
}
MMRESULT WinMixerApi::GetLineInfo(HMIXEROBJ mixer, MIXERLINEW* line, DWORD flags) {
    return mixerGetLineInfoW(mixer, line, flags);
}
MMRESULT WinMixerApi::GetLineControls(HMIXEROBJ mixer, MIXERLINECONTROLSW* controls, DWORD flags) {
    return mixerGetLineControlsW(mixer, controls, flags);
}
MMRESULT WinMixerApi::GetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
    return mixerGetControlDetailsW(mixer, details, flags);
}
MMRESULT WinMixerApi::SetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
    return mixerSetControlDetails(mixer, details, flags);
}

HRESULT DefaultEndpointSource::Acquire(IAudioEndpointVolume** endpoint) {
    *endpoint = nullptr;
    ComPtr<IMMDevice> device;
    {
        // The inner block releases the enumerator before the device is activated.
        ComPtr<IMMDeviceEnumerator> enumerator;
        HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                      __uuidof(IMMDeviceEnumerator), enumerator.PutVoid());
        if (FAILED(hr)) return hr;
        hr = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put());
        if (FAILED(hr)) return hr;
    }
    HRESULT hr = device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_INPROC_SERVER, nullptr,
                                  reinterpret_cast<void**>(endpoint));
    // A success without an interface becomes a failure, so callers can rely on the result alone.
    if (SUCCEEDED(hr) && !*endpoint) hr = E_POINTER;
    return hr;
}

// Only stores its arguments and logs; log is used here and not kept.
TVolumeSetForm::TVolumeSetForm(MixerApi& mixer, EndpointSource& endpoints, bool vistaOrLater, HWND callbackWindow,
                               LogFunction log)
    : mixerApi_(mixer), endpoints_(endpoints), vista_(vistaOrLater), callbackWindow_(callbackWindow) {
    if (log) log(L"Create Volume Form");
}

// The mixer and the endpoint wait for the first question: opening them starts the system's audio
// services in the process (under Wine a notification thread and the sound driver's buffers), which
// a program that rings no alarm never needs.
void TVolumeSetForm::Open() {
    if (opened_) return;
    // Set before the attempts, so a mixer that fails to open is not tried again on later calls.
    opened_ = true;
    if (mixerApi_.Open(&mixer_, 0, reinterpret_cast<DWORD_PTR>(callbackWindow_), 0, CALLBACK_WINDOW) !=
        MMSYSERR_NOERROR)
        mixer_ = nullptr;
    // Zeroed capabilities mean no destinations, so the search below finds no line.
    if (mixerApi_.GetDevCaps(0, &caps_) != MMSYSERR_NOERROR) caps_ = {};
    FindMixerLine();
    if (vista_) {
        // Must follow FindMixerLine, which sets step_ from the mixer's range. With a mixer step of
        // 655 left in place, an endpoint scalar of 0.5 would read as 8 instead of 50.
        step_ = 100;
        AcquireEndpoint();
    }
}

// The mixer handle is null when nothing was ever opened or the opening failed, and is then not
// closed.
TVolumeSetForm::~TVolumeSetForm() {
    endpoint_.Reset();
    if (mixer_) mixerApi_.Close(mixer_);
}

void TVolumeSetForm::FindMixerLine() {
    MIXERLINEW line{};
    auto readDestination = [&](DWORD index) {
        line = {};
        line.cbStruct = sizeof(line);
        line.dwDestination = index;
        if (mixerApi_.GetLineInfo(Object(mixer_), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) !=
            MMSYSERR_NOERROR)
            line.dwComponentType = 0; // an unreadable line is never used
    };
    bool found = false;
    // The first pass takes only active speakers; the second accepts any active output type. The
    // flags must equal ACTIVE exactly, so a line with further flags set does not match.
    for (DWORD i = 0; i < caps_.cDestinations && !found; ++i) {
        readDestination(i);
        found = line.fdwLine == MIXERLINE_LINEF_ACTIVE && line.dwComponentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    }
    for (DWORD i = 0; i < caps_.cDestinations && !found; ++i) {
        readDestination(i);
        found = line.fdwLine == MIXERLINE_LINEF_ACTIVE && IsOutputLine(line.dwComponentType);
    }
    // Without a match the last line read is still taken when it is an output line.
    if (!IsOutputLine(line.dwComponentType)) return;
    // Set before the controls are queried: a line without a volume control leaves step_ at 0,
    // which blocks level changes, while its mute can still work.
    usable_ = true;

    MIXERCONTROLW control{};
    control.cbStruct = sizeof(control);
    MIXERLINECONTROLSW controls{};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    // Asks for a single control of the given type, written into control.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    if (mixerApi_.GetLineControls(Object(mixer_), &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
        MMSYSERR_NOERROR) {
        volumeControl_ = control.dwControlID;
        minimum_ = control.Bounds.dwMinimum;
        maximum_ = control.Bounds.dwMaximum;
        // One percent in control units, rounded down: a range of 0 to 65535 gives 655. An empty
        // range gives 0, which ReadLevel and the setters test before dividing or scaling.
        step_ = maximum_ > minimum_ ? (maximum_ - minimum_) / 100 : 0;
    }
    control = {};
    control.cbStruct = sizeof(control);
    // The same request is reused with only the type changed; it still points to control, cleared
    // above.
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    if (mixerApi_.GetLineControls(Object(mixer_), &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
        MMSYSERR_NOERROR) {
        muteControl_ = control.dwControlID;
        haveMuteControl_ = true;
    }
}

// Run before every change, so a new default device is followed.
void TVolumeSetForm::AcquireEndpoint() {
    if (!vista_) return;
    // Replaces the mixer search's verdict: from Vista on, only the endpoint decides whether the
    // device is usable.
    usable_ = true;
    endpoint_.Reset();
    IAudioEndpointVolume* endpoint = nullptr;
    HRESULT hr = endpoints_.Acquire(&endpoint);
    endpoint_ = ComPtr<IAudioEndpointVolume>(endpoint);
    if (FAILED(hr) || !endpoint_) {
        // Later changes are skipped while this lasts, but each one looks again, so a device that
        // appears afterwards is picked up.
        endpoint_.Reset();
        usable_ = false;
    }
}

bool TVolumeSetForm::ReadMixerValue(DWORD control, DWORD& value) {
    MIXERCONTROLDETAILS_UNSIGNED detail{};
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(details);
    details.dwControlID = control;
    // One channel means a single value stands for the whole control.
    details.cChannels = 1;
    details.cbDetails = sizeof(detail);
    details.paDetails = &detail;
    if (mixerApi_.GetControlDetails(Object(mixer_), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR)
        return false;
    value = detail.dwValue;
    return true;
}

bool TVolumeSetForm::WriteMixerValue(DWORD control, DWORD value) {
    MIXERCONTROLDETAILS_UNSIGNED detail{value};
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(details);
    details.dwControlID = control;
    details.cChannels = 1;
    details.cbDetails = sizeof(detail);
    details.paDetails = &detail;
    return mixerApi_.SetControlDetails(Object(mixer_), &details,
                                       MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

bool TVolumeSetForm::ReadLevel() {
    if (step_ == 0) return false;
    if (vista_) {
        float level = 0;
        if (!endpoint_ || FAILED(endpoint_->GetMasterVolumeLevelScalar(&level))) return false;
        // Scalar 0.5 with step 100 gives 50. Rounding matters because a float such as 0.29 lies
        // slightly below its decimal value and would be cut to 28.
        volume_ = static_cast<int>(std::lround(level * 10000.0 / step_));
        return true;
    }
    if (!ReadMixerValue(volumeControl_, volumeValue_)) return false;
    volume_ = static_cast<int>(volumeValue_ / step_);
    return true;
}

// The legacy mute control decides whether a mute state can be read at all, on every Windows.
bool TVolumeSetForm::ReadMute() {
    if (!haveMuteControl_ || !ReadMixerValue(muteControl_, muteValue_)) return false;
    // Here the mixer's value has only shown that mute is readable; the answer comes from the
    // endpoint.
    if (vista_) {
        BOOL muted = FALSE;
        if (!endpoint_ || FAILED(endpoint_->GetMute(&muted))) return false;
        mute_ = muted != FALSE;
    } else {
        mute_ = muteValue_ != 0;
    }
    return true;
}

// Uses the endpoint already held, without a new lookup; a failed read looks like level 0, which
// ReadSystemVolume avoids.
int TVolumeSetForm::GetSystemVolume() {
    Open();
    return usable_ && ReadLevel() ? volume_ : 0;
}

bool TVolumeSetForm::GetSystemMute() {
    Open();
    return usable_ && ReadMute() ? mute_ : false;
}

// The state saved around an alarm must be that of the device the alarm's change goes to, and a
// failure must be told from a real "0" or "not muted".
std::optional<int> TVolumeSetForm::ReadSystemVolume() {
    Open();
    AcquireEndpoint();
    if (usable_ && ReadLevel()) return volume_;
    return std::nullopt;
}

std::optional<bool> TVolumeSetForm::ReadSystemMute() {
    Open();
    AcquireEndpoint();
    if (usable_ && ReadMute()) return mute_;
    return std::nullopt;
}

void TVolumeSetForm::SetSystemVolume(int level) {
    Open();
    // The ends go through the relative change: 100 points up or down from any level reaches the
    // limit.
    if (level >= 100) return RaiseVolume(100);
    if (level <= 0) return LowerVolume(100);
    if (step_ == 0) return;
    AcquireEndpoint();
    if (usable_ && ReadLevel()) {
        if (vista_) {
            volume_ = level;
            endpoint_->SetMasterVolumeLevelScalar(static_cast<float>(level * 0.01), &kEventContext);
            // Replaces the requested level with the one the endpoint reports; if this read fails,
            // the requested level stays in volume_.
            ReadLevel();
        } else {
            long long value = static_cast<long long>(level) * step_;
            // Level 50 with step 655 gives 32750. A nonzero step_ implies maximum_ above minimum_,
            // which clamp needs.
            value = std::clamp<long long>(value, minimum_, maximum_);
            volumeValue_ = static_cast<DWORD>(value);
            WriteMixerValue(volumeControl_, volumeValue_);
            volume_ = static_cast<int>(volumeValue_ / step_);
        }
    }
    // Refreshes the cached mute state even when no level was set; its result is not needed.
    ReadMute();
}

void TVolumeSetForm::RaiseVolume(int n) {
    ChangeBy(n, true);
}

void TVolumeSetForm::LowerVolume(int n) {
    ChangeBy(n, false);
}

void TVolumeSetForm::ChangeBy(int n, bool raise) {
    Open();
    if (step_ == 0) return;
    // Zero or a negative count becomes 1, so it cannot reverse the direction.
    n = std::clamp(n, 1, 100);
    AcquireEndpoint();
    if (usable_ && ReadLevel()) {
        if (vista_) {
            volume_ = raise ? std::min(volume_ + n, 100) : std::max(volume_ - n, 0);
            endpoint_->SetMasterVolumeLevelScalar(static_cast<float>(volume_ * 0.01), &kEventContext);
            ReadLevel();
        } else {
            // Signed 64-bit arithmetic: the unsigned control value cannot wrap past its bounds.
            long long delta = static_cast<long long>(n) * step_;
            // Lowering 300 by one point of 655 gives -355, which the next line lifts to the
            // minimum.
            long long value = static_cast<long long>(volumeValue_) + (raise ? delta : -delta);
            value = raise ? std::min<long long>(value, maximum_) : std::max<long long>(value, minimum_);
            volumeValue_ = static_cast<DWORD>(value);
            WriteMixerValue(volumeControl_, volumeValue_);
            volume_ = static_cast<int>(volumeValue_ / step_);
        }
    }
    ReadMute();
}

void TVolumeSetForm::SetSystemMute(bool mute) {
    Open();
    AcquireEndpoint();
    // ReadMute must come first, as it fills mute_ for the comparison. Since the states differ
    // here, flipping the current one yields the requested one; without a legacy mute control
    // nothing changes.
    if (usable_ && ReadMute() && mute != mute_) {
        if (vista_) {
            mute_ = !mute_;
            endpoint_->SetMute(mute_ ? TRUE : FALSE, &kEventContext);
        } else {
            // Any nonzero value counts as muted and becomes 0.
            muteValue_ = muteValue_ == 0 ? 1 : 0;
            WriteMixerValue(muteControl_, muteValue_);
            mute_ = muteValue_ != 0;
        }
    }
    ReadLevel();
}

// Asking this, or Step, opens the devices if nothing has done so yet.
bool TVolumeSetForm::Usable() {
    Open();
    return usable_;
}

unsigned TVolumeSetForm::Step() {
    Open();
    return step_;
}
