/*
 * Checks that sound files are told apart by their leading bytes, first on heads built in memory
 * and then on real encoded files from the build tree. Text, At and OggPage compose the artificial
 * heads, and Recognise hands them to the layer as pointer and length, so no file name can
 * influence the result. ReadHead prepares the real files by skipping ID3v2 tags with the layer's
 * own Id3v2TagSize, so an error in that function can also show up in the encoded-file test.
 * Formats left to plug-ins must come out as Unknown here and be claimed by IsAsfHead or IsFlacHead
 * instead.
 */
#include "alarm/audio/AudioFormats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using audio::Container;
using Bytes = std::vector<unsigned char>;

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Works on a copy and overwrites from offset on, growing with zeros where needed: a 4-byte header
// placed again at 417 gives 421 bytes with zeros between the two.
Bytes At(Bytes bytes, size_t offset, const Bytes& part) {
    if (bytes.size() < offset + part.size()) bytes.resize(offset + part.size());
    std::copy(part.begin(), part.end(), bytes.begin() + static_cast<long>(offset));
    return bytes;
}

// The smallest page that carries one packet. Its size must stay below 255, because a segment of
// 255 means that the packet continues in the next one.
Bytes OggPage(const std::string& firstPacket) {
    Bytes page = Text("OggS");
    // Everything between the mark and the segment count at offset 26 stays zero, the checksum
    // included. With one segment the packet starts at offset 28.
    page.resize(26, 0);
    page.push_back(1);                                              // one segment
    page.push_back(static_cast<unsigned char>(firstPacket.size())); // of this size
    Bytes packet = Text(firstPacket);
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

Container Recognise(const Bytes& head) {
    return audio::RecogniseContainer(head.data(), head.size());
}

TEST(AudioFormats, RecognisesContainersByTheirFirstBytes) {
    // The frame length is 144 * 128,000 / 44,100 = 417.9, cut to 417. The next header has to stand
    // exactly there, which is why the row with the second one at 300 expects Unknown.
    const Bytes mpegHeader = {0xFF, 0xFB, 0x90, 0x00}; // MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes
    // The frame length is spread over bytes 3 to 5. Here only 0x19 contributes: 25 * 8 = 200.
    const Bytes adtsHeader = {0xFF, 0xF1, 0x50, 0x80, 0x19, 0x1F, 0xFC}; // a 200-byte AAC frame
    Bytes noise(8192);
    // A fixed seed makes the noise the same on every run, so this row cannot fail by chance. The
    // unsigned arithmetic wraps, and the top byte of each step is used.
    uint32_t seed = 12345;
    for (auto& b : noise) b = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 24);
    struct Case {
        const char* what;
        Bytes head;
        Container expected;
    } cases[] = {
        {"wave", At(Text("RIFF...."), 8, Text("WAVEfmt ")), Container::Wave},
        {"rf64 wave", At(Text("RF64...."), 8, Text("WAVE")), Container::Wave},
        {"riff but not wave", At(Text("RIFF...."), 8, Text("AVI LIST")), Container::Unknown},
        {"aiff", At(Text("FORM...."), 8, Text("AIFF")), Container::Aiff},
        {"aifc", At(Text("FORM...."), 8, Text("AIFC")), Container::Aiff},
        {"ogg vorbis", OggPage("\x01vorbis...."), Container::Ogg},
        {"ogg opus", OggPage("OpusHead...."), Container::Ogg},
        {"ogg flac is the plug-in's",
         OggPage("\x7F"
                 "FLAC...."),
         Container::Unknown},
        {"ogg theora", OggPage("\x80theora"), Container::Unknown},
        {"mp4", At(Bytes{0, 0, 0, 0x20}, 4, Text("ftypM4A ")), Container::Mp4},
        {"quicktime", At(Bytes{0, 0, 0, 0x20}, 4, Text("moov")), Container::Mp4},
        {"two mpeg frames", At(mpegHeader, 417, mpegHeader), Container::Mpeg},
        {"mpeg frames after padding", At(At(Bytes(100), 100, mpegHeader), 517, mpegHeader), Container::Mpeg},
        {"one mpeg frame header alone", At(mpegHeader, 300, mpegHeader), Container::Unknown},
        {"two adts frames", At(adtsHeader, 200, adtsHeader), Container::Adts},
        {"flac is the plug-in's", Text("fLaC\0\0\0\x22"), Container::Unknown},
        {"text", Text("This is a note, not a sound.\r\n"), Container::Unknown},
        {"program", At(Text("MZ"), 60, Bytes{0x80, 0, 0, 0}), Container::Unknown},
        {"noise", noise, Container::Unknown},
        {"empty", Bytes{}, Container::Unknown},
    };
    // The row's label is printed on failure, and the remaining rows are still checked.
    for (const Case& c : cases) EXPECT_EQ(Recognise(c.head), c.expected) << c.what;
}

TEST(AudioFormats, PluginHeads) {
    const Bytes asf = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    EXPECT_TRUE(audio::IsAsfHead(asf.data(), asf.size()));
    // The mark is 16 bytes long, so one byte less must not be enough.
    EXPECT_FALSE(audio::IsAsfHead(asf.data(), 15));
    // The literal is split after \x7F because the F of FLAC is itself a hexadecimal digit and
    // would be read as part of the escape.
    Bytes flac = Text("fLaC"),
          oggFlac = OggPage("\x7F"
                            "FLAC"),
          vorbis = OggPage("\x01vorbis");
    EXPECT_TRUE(audio::IsFlacHead(flac.data(), flac.size()));
    EXPECT_TRUE(audio::IsFlacHead(oggFlac.data(), oggFlac.size()));
    EXPECT_FALSE(audio::IsFlacHead(vorbis.data(), vorbis.size()));
    EXPECT_FALSE(audio::IsFlacHead(asf.data(), asf.size()));
    EXPECT_FALSE(audio::IsAsfHead(flac.data(), flac.size()));
}

TEST(AudioFormats, Id3v2TagSize) {
    // Each size byte carries 7 bits: 2 * 128 + 1 = 257. The size leaves out the 10-byte header,
    // and a footer adds 10 more.
    Bytes tag = {'I', 'D', '3', 4, 0, 0, 0x00, 0x00, 0x02, 0x01}; // syncsafe 0x101 = 257
    EXPECT_EQ(audio::Id3v2TagSize(tag.data(), tag.size()), 10u + 257u);
    tag[5] = 0x10; // with a footer
    EXPECT_EQ(audio::Id3v2TagSize(tag.data(), tag.size()), 20u + 257u);
    // Only a set top bit makes this byte invalid, and the whole tag is then refused with 0.
    tag[8] = 0x82; // not syncsafe: not a tag
    EXPECT_EQ(audio::Id3v2TagSize(tag.data(), tag.size()), 0u);
    Bytes text = Text("ID3 is not enough");
    // Nine bytes are one short of a complete tag header.
    EXPECT_EQ(audio::Id3v2TagSize(text.data(), 9), 0u);
}

// The files the Debian encoders make, read as the layer reads them: the first 8 KB after any
// ID3v2 tags.
std::string MediaPath(const std::string& name) {
    // Without the variable the media are looked for below the working folder.
    const char* dir = std::getenv("QUORVANT_BINARY_DIR");
    std::string path = std::string(dir ? dir : ".") + "/tests/alarm/media/" + name;
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
    path = "Z:" + path;
#endif
    return path;
}

Bytes ReadHead(const std::string& name) {
    std::ifstream in(MediaPath(name), std::ios::binary);
    Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Steps over any number of tags in a row, until the size function answers 0.
    size_t offset = 0;
    while (uint64_t tag = audio::Id3v2TagSize(all.data() + offset, all.size() - offset)) offset += tag;
    if (offset > all.size()) return {};
    return Bytes(all.begin() + static_cast<long>(offset),
                 all.begin() + static_cast<long>(std::min(all.size(), offset + 8192)));
}

TEST(AudioFormats, EncodedFilesAreRecognised) {
    struct Case {
        const char* file;
        Container expected;
    } cases[] = {
        {"tone.wav", Container::Wave},     {"tone.aiff", Container::Aiff},    {"tone.mp3", Container::Mpeg},
        {"tagged.mp3", Container::Mpeg},   {"tone.mp2", Container::Mpeg},     {"tone.ogg", Container::Ogg},
        {"tone.opus.ogg", Container::Ogg}, {"tone.m4a", Container::Mp4},      {"tone.aac", Container::Adts},
        {"tone.wma", Container::Unknown},  {"tone.flac", Container::Unknown}, {"notaudio.mp3", Container::Unknown},
    };
    for (const Case& c : cases) {
        Bytes head = ReadHead(c.file);
        // An empty head would be recognised as Unknown, so without this check the rows that expect
        // Unknown would pass with their files missing.
        ASSERT_FALSE(head.empty() && std::string(c.file) != "empty.wav") << c.file << " missing";
        EXPECT_EQ(Recognise(head), c.expected) << c.file;
    }
    // The same two files were Unknown to the recogniser above; here the plug-in checks must claim
    // them.
    Bytes wma = ReadHead("tone.wma"), flac = ReadHead("tone.flac");
    EXPECT_TRUE(audio::IsAsfHead(wma.data(), wma.size()));
    EXPECT_TRUE(audio::IsFlacHead(flac.data(), flac.size()));
}

} // namespace
