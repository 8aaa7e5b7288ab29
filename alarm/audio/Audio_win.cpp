#include "alarm/audio/Audio.h"

#include "alarm/audio/AudioFormats.h"
#include "alarm/audio/AudioPlugin.h"
#include "alarm/audio/AudioStream_win.h"
#include "alarm/audio/MediaFoundation_win.h"

#include <windows.h>
#include <mmsystem.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace audio {

namespace {

thread_local int lastError = kOk;

struct Plugin {
    Handle handle;
    std::wstring path;
    HMODULE module;
    const QuorvantAudioPluginInfo* info;
};

// The layer's process-wide state. Streams are shared so a call can use one without holding the
// lock while another thread frees it.
struct Layer {
    std::mutex mutex;
    bool initialised = false;
    UINT device = WAVE_MAPPER;
    uint32_t followDefault = 0;
    // Started at the first Init and kept for the life of the process: shutting Media Foundation
    // down while a decoder's own threads still wind down is a crash risk, and starting it for
    // every stream costs time.
    std::unique_ptr<MfSession> mf;
    std::map<Handle, std::shared_ptr<FileStream>> streams;
    std::vector<Plugin> plugins;
    Handle lastHandle = 0;
    // Streams opened in the background are also freed in the background: their thread may still
    // be opening the output, and the caller is the window's thread.
    std::deque<std::shared_ptr<FileStream>> retiring;
    bool reaping = false, reaperStarted = false;
    std::condition_variable retired;

    Handle NewHandle() {
        do {
            ++lastHandle;
        } while (lastHandle == 0 || streams.count(lastHandle) != 0);
        return lastHandle;
    }
};

Layer& State() {
    static Layer* layer = new Layer; // never destroyed: stream threads may outlive static destruction
    return *layer;
}

bool Fail(int code) {
    lastError = code;
    return false;
}

template <class T> T Succeed(T value) {
    lastError = kOk;
    return value;
}

// Every entry point runs its body through this: no exception leaves the layer.
template <class T, class Body> T Guarded(T failure, Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        Fail(kErrorMemory);
    } catch (...) {
        Fail(kErrorUnknown);
    }
    return failure;
}

void ReaperMain() {
    Layer& layer = State();
    std::unique_lock lock(layer.mutex);
    for (;;) {
        layer.retired.wait(lock, [&] { return !layer.retiring.empty(); });
        std::shared_ptr<FileStream> stream = std::move(layer.retiring.front());
        layer.retiring.pop_front();
        layer.reaping = true;
        lock.unlock();
        stream.reset(); // joins the stream's thread unless a call still holds the stream
        lock.lock();
        layer.reaping = false;
        layer.retired.notify_all();
    }
}

void Retire(std::shared_ptr<FileStream> stream) {
    stream->Quit(); // the output stops now, whatever the reaper is busy with
    Layer& layer = State();
    std::lock_guard lock(layer.mutex);
    if (!layer.reaperStarted) {
        std::thread(ReaperMain).detach(); // lives as long as the process, like the layer
        layer.reaperStarted = true;
    }
    layer.retiring.push_back(std::move(stream));
    layer.retired.notify_all();
}

void WaitForRetired() {
    Layer& layer = State();
    std::unique_lock lock(layer.mutex);
    layer.retired.wait(lock, [&] { return layer.retiring.empty() && !layer.reaping; });
}

std::shared_ptr<FileStream> FindStream(Handle handle) {
    Layer& layer = State();
    std::lock_guard lock(layer.mutex);
    auto it = layer.streams.find(handle);
    return it == layer.streams.end() ? nullptr : it->second;
}

struct FileCloser {
    HANDLE file;
    ~FileCloser() {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

std::optional<std::wstring> FileName(const void* file, uint32_t flags) {
    if (!file) return std::nullopt;
    if (flags & kUnicode) return std::wstring(static_cast<const wchar_t*>(file));
    const char* ansi = static_cast<const char*>(file);
    int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

// Reads the file's first bytes after its ID3v2 tags. The error is kErrorFileOpen when the file
// cannot be opened or read.
int ReadHead(const std::wstring& path, std::vector<unsigned char>& head) {
    FileCloser file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
    if (file.file == INVALID_HANDLE_VALUE) return kErrorFileOpen;
    uint64_t offset = 0;
    for (int tags = 0; tags < 8; ++tags) {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(file.file, at, nullptr, FILE_BEGIN)) return kErrorFileOpen;
        head.assign(8192, 0);
        DWORD read = 0;
        if (!ReadFile(file.file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr)) return kErrorFileOpen;
        head.resize(read);
        uint64_t tag = Id3v2TagSize(head.data(), head.size());
        if (tag == 0) break;
        offset += tag;
    }
    return kOk;
}

bool Recognised(const std::vector<unsigned char>& head) {
    if (RecogniseContainer(head.data(), head.size()) != Container::Unknown) return true;
    Layer& layer = State();
    std::lock_guard lock(layer.mutex);
    for (const Plugin& plugin : layer.plugins)
        if (plugin.info->probe && plugin.info->probe(head.data(), head.size()) != 0) return true;
    return false;
}

void FreeAtExit() {
    Free();
}

} // namespace

bool SetConfig(uint32_t option, uint32_t value) {
    return Guarded(false, [&] {
        if (option != kConfigDevDefault) return Fail(kErrorIllegalType);
        Layer& layer = State();
        std::lock_guard lock(layer.mutex);
        // Every stream opens on waveOut's mapper, which is the system's default device at that
        // moment; the value is kept for what it asks.
        layer.followDefault = value;
        return Succeed(true);
    });
}

bool Init(int device, uint32_t /*frequency*/, uint32_t /*flags*/, void* /*window*/, const void* /*clsid*/) {
    return Guarded(false, [&] {
        Layer& layer = State();
        std::lock_guard lock(layer.mutex);
        if (layer.initialised) return Fail(kErrorAlready);
        UINT count = waveOutGetNumDevs();
        UINT id;
        if (device == kDefaultDevice) {
            if (count == 0) return Fail(kErrorDriver);
            id = WAVE_MAPPER;
        } else {
            if (device < 1 || static_cast<UINT>(device) > count) return Fail(kErrorDevice);
            id = static_cast<UINT>(device - 1);
        }
        // Ask the device whether it takes ordinary CD-quality sound, without opening it.
        WAVEFORMATEX probe{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
        MMRESULT result = waveOutOpen(nullptr, id, &probe, 0, 0, WAVE_FORMAT_QUERY);
        if (result != MMSYSERR_NOERROR) return Fail(result == MMSYSERR_BADDEVICEID ? kErrorDevice : kErrorDriver);
        layer.device = id;
        layer.initialised = true;
        return Succeed(true);
    });
}

bool Free() {
    return Guarded(false, [&] {
        Layer& layer = State();
        std::map<Handle, std::shared_ptr<FileStream>> streams;
        {
            std::lock_guard lock(layer.mutex);
            if (!layer.initialised) return Fail(kErrorInit);
            layer.initialised = false;
            streams.swap(layer.streams);
        }
        streams.clear(); // each stream ends its thread, outside the lock
        WaitForRetired();
        return Succeed(true);
    });
}

Handle PluginLoad(const wchar_t* file, uint32_t flags) {
    return Guarded<Handle>(0, [&]() -> Handle {
        std::optional<std::wstring> path = FileName(file, flags);
        if (!path) return Fail(kErrorFileOpen);
        Layer& layer = State();
        {
            std::lock_guard lock(layer.mutex);
            // Loading a plug-in again is harmless: it is loaded.
            for (const Plugin& plugin : layer.plugins)
                if (lstrcmpiW(plugin.path.c_str(), path->c_str()) == 0) return Succeed(plugin.handle);
        }
        // Only the named file, with its dependencies from the system folder.
        HMODULE module =
            LoadLibraryExW(path->c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module) {
            DWORD error = GetLastError();
            bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                           error == ERROR_ACCESS_DENIED || error == ERROR_MOD_NOT_FOUND;
            return Fail(missing ? kErrorFileOpen : kErrorFileForm);
        }
        auto entry =
            reinterpret_cast<QuorvantAudioPluginEntry>(reinterpret_cast<void*>(GetProcAddress(module, kQuorvantAudioPluginExport)));
        const QuorvantAudioPluginInfo* info = entry ? entry() : nullptr;
        if (!info || info->abi != kQuorvantAudioPluginAbi || !info->probe) {
            FreeLibrary(module);
            return Fail(info ? kErrorVersion : kErrorFileForm);
        }
        std::lock_guard lock(layer.mutex);
        Handle handle = layer.NewHandle();
        layer.plugins.push_back({handle, *path, module, info});
        return Succeed(handle);
    });
}

Handle StreamCreateFile(bool fromMemory, const void* file, uint64_t offset, uint64_t length, uint32_t flags) {
    return Guarded<Handle>(0, [&]() -> Handle {
        Layer& layer = State();
        UINT device;
        {
            std::lock_guard lock(layer.mutex);
            if (!layer.initialised) return Fail(kErrorInit);
            device = layer.device;
            // Media Foundation starts with the first sound, not with the program: most starts
            // never play one, and starting it costs a tenth of a second.
            if (!layer.mf) {
                layer.mf = std::make_unique<MfSession>();
                // Streams still open when the program ends are ended first, while their threads
                // can still finish in order.
                std::atexit(FreeAtExit);
            }
        }
        // Only whole files are played: the program never asks for anything else.
        if (fromMemory || offset != 0 || length != 0) return Fail(kErrorIllegalParam);
        std::optional<std::wstring> path = FileName(file, flags);
        if (!path || path->empty()) return Fail(kErrorFileOpen);
        std::vector<unsigned char> head;
        if (int error = ReadHead(*path, head); error != kOk) return Fail(error);
        if (!Recognised(head)) return Fail(kErrorFileForm);

        int error = kOk;
        const bool loop = (flags & kSampleLoop) != 0;
        std::unique_ptr<FileStream> stream = (flags & kOpenInBackground)
                                                 ? FileStream::OpenInBackground(*path, loop, device, error)
                                                 : FileStream::Open(*path, loop, device, error);
        if (!stream) return Fail(error);
        std::lock_guard lock(layer.mutex);
        if (!layer.initialised) return Fail(kErrorInit); // freed meanwhile by another thread
        Handle handle = layer.NewHandle();
        layer.streams.emplace(handle, std::move(stream));
        return Succeed(handle);
    });
}

bool ChannelPlay(Handle stream, bool restart) {
    return Guarded(false, [&] {
        std::shared_ptr<FileStream> s = FindStream(stream);
        if (!s) return Fail(kErrorHandle);
        s->Play(restart);
        return Succeed(true);
    });
}

uint32_t ChannelIsActive(Handle stream) {
    return Guarded<uint32_t>(kActiveStopped, [&]() -> uint32_t {
        std::shared_ptr<FileStream> s = FindStream(stream);
        if (!s) {
            Fail(kErrorHandle);
            return kActiveStopped;
        }
        return Succeed(s->IsPlaying() ? kActivePlaying : kActiveStopped);
    });
}

bool ChannelStop(Handle stream) {
    return Guarded(false, [&] {
        std::shared_ptr<FileStream> s = FindStream(stream);
        if (!s) return Fail(kErrorHandle);
        s->Stop();
        return Succeed(true);
    });
}

bool StreamFree(Handle stream) {
    return Guarded(false, [&] {
        std::shared_ptr<FileStream> s;
        {
            Layer& layer = State();
            std::lock_guard lock(layer.mutex);
            auto it = layer.streams.find(stream);
            if (it == layer.streams.end()) return Fail(kErrorHandle);
            s = std::move(it->second);
            layer.streams.erase(it);
        }
        if (s->OpenedInBackground())
            Retire(std::move(s));
        else
            s.reset(); // ends the stream's thread unless another call still holds it
        return Succeed(true);
    });
}

int ErrorGetCode() {
    return lastError;
}

} // namespace audio
