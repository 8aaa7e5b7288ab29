#include "alarm/audio/MediaFoundation_win.h"

namespace audio {

namespace {

template <class F> bool Load(HMODULE module, const char* name, F& target) {
    target = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    return target != nullptr;
}

MediaFoundation LoadMediaFoundation() {
    MediaFoundation mf;
    // System libraries only: never a copy that happens to sit beside the program.
    HMODULE plat = LoadLibraryExW(L"mfplat.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    HMODULE readwrite = LoadLibraryExW(L"mfreadwrite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    bool ok = Load(plat, "MFStartup", mf.Startup);
    ok = Load(plat, "MFShutdown", mf.Shutdown) && ok;
    ok = Load(plat, "MFCreateMediaType", mf.CreateMediaType) && ok;
    ok = Load(plat, "MFCreateWaveFormatExFromMFMediaType", mf.CreateWaveFormatExFromMFMediaType) && ok;
    ok = Load(readwrite, "MFCreateSourceReaderFromURL", mf.CreateSourceReaderFromURL) && ok;
    mf.available = ok;
    return mf; // the libraries stay loaded for the life of the process
}

} // namespace

const MediaFoundation& Mf() {
    static const MediaFoundation mf = LoadMediaFoundation();
    return mf;
}

MfSession::MfSession() {
    started_ = Mf().available && SUCCEEDED(Mf().Startup(MF_VERSION, MFSTARTUP_NOSOCKET));
}

MfSession::~MfSession() {
    if (started_) Mf().Shutdown();
}

} // namespace audio
