// Media Foundation entry points, loaded at run time: a Windows without Media Foundation (the N
// editions) still starts the program, and only file decoding fails.
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>

namespace audio {

struct MediaFoundation {
    HRESULT(WINAPI* Startup)(ULONG version, DWORD flags) = nullptr;
    HRESULT(WINAPI* Shutdown)() = nullptr;
    HRESULT(WINAPI* CreateMediaType)(IMFMediaType** type) = nullptr;
    HRESULT(WINAPI* CreateWaveFormatExFromMFMediaType)
    (IMFMediaType* type, WAVEFORMATEX** format, UINT32* size, UINT32 flags) = nullptr;
    HRESULT(WINAPI* CreateSourceReaderFromURL)
    (LPCWSTR url, IMFAttributes* attributes, IMFSourceReader** reader) = nullptr;
    bool available = false;
};

// Loaded once; available is false when a library or an entry point is missing.
const MediaFoundation& Mf();

// Holds one Media Foundation start-up for its lifetime.
class MfSession {
public:
    MfSession();
    ~MfSession();
    MfSession(const MfSession&) = delete;
    MfSession& operator=(const MfSession&) = delete;
    bool Started() const { return started_; }

private:
    bool started_ = false;
};

} // namespace audio
