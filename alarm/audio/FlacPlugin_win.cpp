// bassflac.dll: switches FLAC (native and in Ogg) on in the audio layer. Media Foundation decodes;
// the plug-in tells the layer which files are FLAC.
#include "alarm/audio/AudioFormats.h"
#include "alarm/audio/AudioPlugin.h"

namespace {

int Probe(const unsigned char* head, size_t size) {
    return audio::IsFlacHead(head, size) ? 1 : 0;
}

const QuorvantAudioPluginInfo kInfo = {kQuorvantAudioPluginAbi, L"FLAC", Probe};

} // namespace

extern "C" __declspec(dllexport) const QuorvantAudioPluginInfo* QuorvantAudioPlugin() {
    return &kInfo;
}
