// Our audio layer: file playback with Media Foundation decoding and waveOut output, one thread per
// stream. Handles are non-zero on success; a failed call returns 0 / false and leaves its reason
// for ErrorGetCode on the calling thread. Every call may come from any thread and never throws.
#pragma once

#include <cstdint>

namespace audio {

using Handle = uint32_t; // stream or plug-in handle; 0 = none

// Flags and options.
constexpr uint32_t kUnicode = 0x80000000;  // file names are UTF-16 (the only kind we take)
constexpr uint32_t kSampleLoop = 4;        // the stream restarts at its start when it ends
// StreamCreateFile returns once the file is known to hold sound; the decoder and the output open
// on the stream's thread, and a failure there only ends the stream. StreamFree then returns at once
// too. For previews that follow typing, which must not wait for the output device.
constexpr uint32_t kOpenInBackground = 0x40000000;
constexpr uint32_t kConfigDevDefault = 36; // follow the system's default output device
constexpr int kDefaultDevice = -1;

// Results of ChannelIsActive.
constexpr uint32_t kActiveStopped = 0;
constexpr uint32_t kActivePlaying = 1;

// Error codes (ErrorGetCode).
enum Error : int {
    kOk = 0,
    kErrorMemory = 1,
    kErrorFileOpen = 2,
    kErrorDriver = 3,
    kErrorHandle = 5,
    kErrorFormat = 6,
    kErrorInit = 8,
    kErrorAlready = 14,
    kErrorIllegalType = 19,
    kErrorIllegalParam = 20,
    kErrorDevice = 23,
    kErrorNotFile = 27,
    kErrorFileForm = 41,
    kErrorVersion = 43,
    kErrorCodec = 44,
    kErrorBusy = 46,
    kErrorUnknown = -1,
};

bool SetConfig(uint32_t option, uint32_t value);
// device -1 = the default output, 1..n = the n-th output device; window and clsid are accepted
// for the caller's sake and not needed by waveOut.
bool Init(int device, uint32_t frequency, uint32_t flags, void* window, const void* clsid);
bool Free();
// Loads one of our decoder plug-ins (a DLL exporting QuorvantAudioPlugin); flags must hold kUnicode.
Handle PluginLoad(const wchar_t* file, uint32_t flags);
// file is a UTF-16 path when fromMemory is false (memory streams are not supported); offset and
// length 0 play the whole file.
Handle StreamCreateFile(bool fromMemory, const void* file, uint64_t offset, uint64_t length, uint32_t flags);
bool ChannelPlay(Handle stream, bool restart);
uint32_t ChannelIsActive(Handle stream);
bool ChannelStop(Handle stream);
bool StreamFree(Handle stream);
int ErrorGetCode();

} // namespace audio
