// Recognising audio files by their first bytes, so the layer hands Media Foundation only files it
// means to play and answers "unsupported format" for the rest (a text file named .mp3, a program).
#pragma once

#include <cstddef>
#include <cstdint>

namespace audio {

enum class Container {
    Unknown, // not one of ours; a plug-in may still take it
    Wave,    // RIFF/RF64 WAVE
    Aiff,    // FORM AIFF / AIFC
    Mpeg,    // MPEG-1/2 layer I-III frames (mp1, mp2, mp3)
    Adts,    // AAC in ADTS frames
    Ogg,     // Ogg Vorbis or Opus
    Mp4,     // ISO base media: mp4, m4a, mov, 3gp
};

// Size of the ID3v2 tag at the start of head (header, body and footer), 0 when there is none.
// The caller skips it (and any tag after it) and recognises the bytes that follow.
uint64_t Id3v2TagSize(const unsigned char* head, size_t size);

// What head (the first bytes of a file, after ID3v2 tags; a few KB are enough) holds.
Container RecogniseContainer(const unsigned char* head, size_t size);

// Plug-in formats, here so both the plug-ins and the tests share them.
bool IsAsfHead(const unsigned char* head, size_t size);  // Windows Media (ASF) file
bool IsFlacHead(const unsigned char* head, size_t size); // native FLAC or FLAC in Ogg

} // namespace audio
