/*
 * Tells what kind of sound a block of bytes holds, from fixed signatures and, for MPEG and AAC,
 * from frame headers. RecogniseContainer tries the exact signatures first and searches for frames
 * last, because a frame's sync pattern is short and can turn up inside other data. The functions
 * share no state and check the given size before they read. Positions count from the start of the
 * block, so an ID3v2 tag has to be skipped with Id3v2TagSize beforehand.
 */
#include "alarm/audio/AudioFormats.h"

#include <cstring>

namespace audio {

namespace {

bool Starts(const unsigned char* p, size_t size, size_t at, const char* text) {
    // A text cut off by the end of the block does not match, and memcmp is not reached then. The
    // text ends at its first NUL, so a signature must not contain one.
    size_t n = std::strlen(text);
    return size >= at + n && std::memcmp(p + at, text, n) == 0;
}

struct MpegFrame {
    int version; // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
    int layer;   // 1, 2 or 3
    int sampleRate;
    // Whole frame in bytes, header included, so it is also the distance to the next header.
    size_t length;
};

// Decodes an MPEG audio frame header; false for anything a decoder would reject (reserved
// values, free-format bit rate, which no real alarm sound uses).
bool ParseMpegHeader(const unsigned char* p, MpegFrame& frame) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    int version = (p[1] >> 3) & 3;
    int layerBits = (p[1] >> 1) & 3;
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    // Past this test every table index below is in range: bitrateIndex is 1 to 14, rateIndex 0 to
    // 2 and layerBits 1 to 3.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    int layer = 4 - layerBits;
    bool mpeg1 = version == 3;
    int bitrate = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    // MPEG-2 halves the rate and MPEG-2.5 quarters it: rateIndex 0 gives 44100, 22050 or 11025.
    int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    size_t length;
    if (layer == 1)
        length = static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    else if (layer == 3 && !mpeg1)
        length = static_cast<size_t>(72 * bitrate / rate + padding);
    else
        length = static_cast<size_t>(144 * bitrate / rate + padding);
    frame = {version, layer, rate, length};
    return length >= 4;
}

// Two consecutive frames with the same version, layer and rate: a single match is too easy to
// find by chance in arbitrary data.
bool FindMpegFrames(const unsigned char* p, size_t size) {
    for (size_t at = 0; at + 4 <= size; ++at) {
        MpegFrame first, second;
        if (!ParseMpegHeader(p + at, first)) continue;
        size_t next = at + first.length;
        // The search goes on here because a chance match may claim a long frame, while a real,
        // shorter one further on still fits.
        if (next + 4 > size) continue;
        if (ParseMpegHeader(p + next, second) && second.version == first.version && second.layer == first.layer &&
            second.sampleRate == first.sampleRate)
            return true;
    }
    return false;
}

bool ParseAdtsHeader(const unsigned char* p, size_t available, size_t& length) {
    // The mask covers the sync bits and the two layer bits, which must be zero, and leaves the
    // version and checksum bits free. ParseMpegHeader refuses zero layer bits, so no header passes
    // both tests.
    if (available < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return false;
    if (((p[2] >> 2) & 0xF) > 12) return false; // sampling frequency index
    // The 13-bit frame length is spread over three bytes: 0, 0x20 and 0x60 give 0x20 * 8 + 3 =
    // 259, header included.
    length = (static_cast<size_t>(p[3] & 3) << 11) | (static_cast<size_t>(p[4]) << 3) | (p[5] >> 5);
    return length >= 7;
}

bool FindAdtsFrames(const unsigned char* p, size_t size) {
    for (size_t at = 0; at + 7 <= size; ++at) {
        size_t length, nextLength;
        if (!ParseAdtsHeader(p + at, size - at, length)) continue;
        if (at + length + 7 <= size && ParseAdtsHeader(p + at + length, size - at - length, nextLength)) return true;
    }
    return false;
}

// The first packet of the first Ogg page tells the codec.
const unsigned char* OggFirstPacket(const unsigned char* p, size_t size, size_t& available) {
    if (!Starts(p, size, 0, "OggS") || size < 27 || p[4] != 0) return nullptr;
    // The page header is 27 bytes plus a table of p[26] entries, so with one entry the packet
    // starts at 28. available runs to the end of the block, not of the packet.
    size_t start = 27 + static_cast<size_t>(p[26]);
    if (start >= size) return nullptr;
    available = size - start;
    return p + start;
}

} // namespace

uint64_t Id3v2TagSize(const unsigned char* head, size_t size) {
    if (size < 10 || !Starts(head, size, 0, "ID3") || head[3] == 0xFF || head[4] == 0xFF) return 0;
    uint64_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (head[i] & 0x80) return 0;
        // Each size byte carries seven bits: 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the result is
        // 267, or 277 with a footer. It may be larger than size.
        body = (body << 7) | head[i];
    }
    bool footer = (head[5] & 0x10) != 0;
    return 10 + body + (footer ? 10 : 0);
}

Container RecogniseContainer(const unsigned char* p, size_t size) {
    if ((Starts(p, size, 0, "RIFF") || Starts(p, size, 0, "RF64") || Starts(p, size, 0, "BW64")) &&
        Starts(p, size, 8, "WAVE"))
        return Container::Wave;
    if (Starts(p, size, 0, "FORM") && (Starts(p, size, 8, "AIFF") || Starts(p, size, 8, "AIFC")))
        return Container::Aiff;
    size_t packetSize = 0;
    if (const unsigned char* packet = OggFirstPacket(p, size, packetSize)) {
        if (Starts(packet, packetSize, 0, "\x01vorbis") || Starts(packet, packetSize, 0, "OpusHead"))
            return Container::Ogg;
        // An Ogg page with another codec stops here, so its contents are not searched for frames;
        // FLAC in Ogg is left to IsFlacHead.
        return Container::Unknown;
    }
    static const char* const kMp4Boxes[] = {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"};
    // The type of an MP4 box follows its four-byte size, hence offset 4.
    for (const char* box : kMp4Boxes)
        if (Starts(p, size, 4, box)) return Container::Mp4;
    if (FindMpegFrames(p, size)) return Container::Mpeg;
    if (FindAdtsFrames(p, size)) return Container::Adts;
    return Container::Unknown;
}

bool IsAsfHead(const unsigned char* head, size_t size) {
    static const unsigned char kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    return size >= 16 && std::memcmp(head, kAsfHeader, 16) == 0;
}

bool IsFlacHead(const unsigned char* head, size_t size) {
    if (Starts(head, size, 0, "fLaC")) return true;
    size_t packetSize = 0;
    const unsigned char* packet = OggFirstPacket(head, size, packetSize);
    // The literal is split because a hex escape takes every hex digit after it and would swallow
    // the F.
    return packet && Starts(packet, packetSize, 0,
                            "\x7F"
                            "FLAC");
}

} // namespace audio
