// The interface between the audio layer and its decoder plug-ins. A plug-in DLL exports
// QuorvantAudioPlugin; the layer asks each loaded plug-in whether it takes a file the layer does not
// recognise itself, by the file's first bytes (after any ID3v2 tags).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kQuorvantAudioPluginAbi = 1;

struct QuorvantAudioPluginInfo {
    uint32_t abi;                                         // kQuorvantAudioPluginAbi
    const wchar_t* name;                                  // for diagnostics, e.g. L"WMA"
    int (*probe)(const unsigned char* head, size_t size); // non-zero: this plug-in's format
};

using QuorvantAudioPluginEntry = const QuorvantAudioPluginInfo* (*)();
inline constexpr const char* kQuorvantAudioPluginExport = "QuorvantAudioPlugin";
