// basswma.dll: switches Windows Media Audio (ASF files) on in the audio layer. Media Foundation
// decodes; the plug-in tells the layer which files are Windows Media.
#include "alarm/audio/AudioFormats.h"
#include "alarm/audio/AudioPlugin.h"

namespace {

int Probe(const unsigned char* head, size_t size) {
    return audio::IsAsfHead(head, size) ? 1 : 0;
}

const QuorvantAudioPluginInfo kInfo = {kQuorvantAudioPluginAbi, L"WMA", Probe};

} // namespace

extern "C" __declspec(dllexport) const QuorvantAudioPluginInfo* QuorvantAudioPlugin() {
    return &kInfo;
}
