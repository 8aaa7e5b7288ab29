// Arbitrary bytes as the start of an audio file: the recognisers the audio layer runs on every
// file it is asked to play must never read out of bounds.
#include "alarm/audio/AudioFormats.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t offset = 0;
    for (int tags = 0; tags < 8 && offset < size; ++tags) {
        uint64_t tag = audio::Id3v2TagSize(data + offset, size - offset);
        if (tag == 0 || tag > size - offset) break;
        offset += static_cast<size_t>(tag);
    }
    const uint8_t* head = data + offset;
    size_t rest = size - offset;
    if (rest > 8192) rest = 8192;  // the layer reads 8 KB after the tags
    (void)audio::RecogniseContainer(head, rest);
    (void)audio::IsAsfHead(head, rest);
    (void)audio::IsFlacHead(head, rest);
    return 0;
}
