/*
 * Unpacks a picture strip into one 32-bit image where the pictures stand side by side. A 12-byte
 * header gives the count and size; the deflate stream behind it is decoded block by block.
 * BitReader hands out the bits, the Huffman tables turn them into symbols, and StripOutput puts
 * each byte in its place and serves back references from the image itself, so there is no separate
 * window. Failures travel up as false, and a read past the input sets a flag that the decoders
 * test before they use the values.
 */
#include "ui/PictureStrip.h"

#include <array>

namespace quorvant {

namespace {

constexpr int kMaxSize = 256;
constexpr int kMaxCount = 256;

// Low byte first: 0x10, 0x01 gives 272. The caller makes sure that at + 1 is inside d, as the
// span's index is unchecked.
uint16_t Word(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

// ---- Raw deflate (RFC 1951), the strips' packing: Windows offers no inflate of its own, and
// deflate holds the rendered pictures in less than half of what a run-length code takes.

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> in) : in_(in) {}
    // need bits, first bit lowest; 0 and failed() once the input has run out.
    int Bits(int need) {
        // Bytes are fetched only when needed, so fewer than 8 bits are left over after a read.
        // With 3 bits left and 5 needed, one byte goes in above bit 2, and 6 of the 11 bits
        // remain.
        uint32_t value = buffer_;
        while (count_ < need) {
            if (at_ >= in_.size()) {
                // Never reset, so a caller can make several reads and test failed() once after
                // them.
                failed_ = true;
                return 0;
            }
            value |= static_cast<uint32_t>(in_[at_++]) << count_;
            count_ += 8;
        }
        buffer_ = value >> need;
        count_ -= need;
        return static_cast<int>(value & ((1u << need) - 1));
    }
    // A stored block starts at the next byte.
    void SkipToByte() {
        // The leftover bits all belong to the byte before at_, so at_ already points to the next
        // whole byte.
        buffer_ = 0;
        count_ = 0;
    }
    bool failed() const { return failed_; }
    size_t at() const { return at_; }
    void Advance(size_t n) { at_ += n; }
    std::span<const uint8_t> Input() const { return in_; }

private:
    std::span<const uint8_t> in_;
    size_t at_ = 0;
    uint32_t buffer_ = 0;
    int count_ = 0;
    bool failed_ = false;
};

// The inflated bytes come picture after picture, rows top first; they go straight into an image of
// the pictures side by side (the bitmap that keeps them), so no copy of the pixels is made.
class StripOutput {
public:
    // rowBytes_ is one picture's row and stride_ a row of the whole image: 3 pictures of 16 pixels
    // give 64 and 192 bytes.
    StripOutput(std::span<uint8_t> image, const PictureStripShape& shape)
        : image_(image.data()), rowBytes_(static_cast<size_t>(shape.size) * 4),
          stride_(rowBytes_ * shape.count), rows_(static_cast<size_t>(shape.size)), limit_(image.size()),
          cursor_{image_, 0, 0, 0} {}

    size_t Written() const { return written_; }
    bool Full() const { return written_ == limit_; }

    bool Put(uint8_t byte) {
        if (written_ >= limit_) return false;
        *cursor_.at = byte;
        Step(cursor_);
        ++written_;
        return true;
    }
    bool Put(std::span<const uint8_t> bytes) {
        // Checked for the whole run first, so a run that does not fit writes nothing.
        if (limit_ - written_ < bytes.size()) return false;
        for (uint8_t byte : bytes) Put(byte);
        return true;
    }
    // length bytes from distance back; byte by byte, as a reference may overlap what it writes.
    bool Repeat(size_t distance, size_t length) {
        // Refuses a reference to before the first byte. The subtraction cannot wrap, as written_
        // never passes limit_.
        if (distance > written_ || limit_ - written_ < length) return false;
        Place from = PlaceOf(written_ - distance);
        for (size_t i = 0; i < length; ++i) {
            *cursor_.at = *from.at;
            Step(from);
            Step(cursor_);
        }
        written_ += length;
        return true;
    }

private:
    struct Place {
        uint8_t* at;
        size_t x, y, picture;
    };
    // With 3 pictures of 16 pixels, position 1100 is stream row 17, x 12: picture 1, its row 1, at
    // image offset 192 + 64 + 12 = 268.
    Place PlaceOf(size_t position) const {
        const size_t row = position / rowBytes_, x = position % rowBytes_;
        const size_t picture = row / rows_, y = row % rows_;
        return {image_ + y * stride_ + picture * rowBytes_ + x, x, y, picture};
    }
    // The next stream byte's place, without a division.
    void Step(Place& p) const {
        ++p.at;
        if (++p.x < rowBytes_) return;
        p.x = 0;
        if (++p.y < rows_) {
            // The pointer is just past this picture's row; the rest of the stride leads to the
            // same picture's next row.
            p.at += stride_ - rowBytes_;
            return;
        }
        p.y = 0;
        ++p.picture;
        // After the last picture this is no place to write to; the limit checks in Put and Repeat
        // keep it unused.
        p.at = image_ + p.picture * rowBytes_;
    }

    uint8_t* image_;
    size_t rowBytes_, stride_, rows_, limit_, written_ = 0;
    Place cursor_;
};

constexpr int kMaxBits = 15;

// A canonical Huffman code: how many codes of each length and the symbols in code order.
struct Huffman {
    std::array<uint16_t, kMaxBits + 1> count{};
    std::array<uint16_t, 288> symbol{};
};

// 0 for a complete code, above 0 for an incomplete one, below 0 for an over-subscribed one.
int BuildHuffman(Huffman& h, const uint8_t* length, int n) {
    h.count.fill(0);
    for (int s = 0; s < n; ++s) ++h.count[length[s]];
    // No codes at all counts as complete. DecodeSymbol then finds nothing, which suits a block of
    // literals without distances.
    if (h.count[0] == n) return 0;
    // Codes still free at each length: they double with each bit, less those taken. Lengths 1, 2,
    // 2 leave 1, then 0.
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
        left = left * 2 - h.count[len];
        if (left < 0) return left;
    }
    std::array<uint16_t, kMaxBits + 1> offset{};
    // Where each length's symbols begin. Symbols 0, 1, 2 with lengths 2, 1, 2 are stored as 1, 0,
    // 2.
    for (int len = 1; len < kMaxBits; ++len) offset[len + 1] = offset[len] + h.count[len];
    for (int s = 0; s < n; ++s)
        if (length[s]) h.symbol[offset[length[s]]++] = static_cast<uint16_t>(s);
    return left;
}

// The next symbol, or -1 for a code the table does not have.
int DecodeSymbol(BitReader& in, const Huffman& h) {
    // Codes come highest bit first, unlike the numbers Bits returns, hence one bit at a time.
    // first is the lowest code of the current length, index its symbol's position. With the table
    // 1, 0, 2 above, bits 1, 1 miss at length 1, then give code 3 against first 2 and index 1:
    // symbol[2], which is 2.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        code |= in.Bits(1);
        const int count = h.count[len];
        if (code - count < first) return h.symbol[index + (code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

bool InflateCodes(BitReader& in, StripOutput& out, const Huffman& lengths, const Huffman& distances) {
    for (;;) {
        int symbol = DecodeSymbol(in, lengths);
        if (in.failed() || symbol < 0) return false;
        if (symbol < 256) {
            if (!out.Put(static_cast<uint8_t>(symbol))) return false;
        } else if (symbol == 256) {
            return true;
        } else {
            symbol -= 257;
            // The fixed table has codes for 286 and 287, which have no entry in the length tables.
            if (symbol >= 29) return false;
            const size_t length = kLengthBase[symbol] + in.Bits(kLengthExtra[symbol]);
            const int d = DecodeSymbol(in, distances);
            if (in.failed() || d < 0 || d >= 30) return false;
            // Distance code 4 has base 5 and one extra bit, so it means 5 or 6.
            const size_t distance = kDistanceBase[d] + in.Bits(kDistanceExtra[d]);
            if (in.failed() || !out.Repeat(distance, length)) return false;
        }
    }
}

bool InflateStored(BitReader& in, StripOutput& out) {
    in.SkipToByte();
    const std::span<const uint8_t> d = in.Input();
    if (d.size() - in.at() < 4) return false;
    const uint16_t length = Word(d, in.at()), check = Word(d, in.at() + 2);
    // The cast is needed: ~ works on an int, whose high bits would make the comparison fail for a
    // correct pair such as 0x0005 and 0xFFFA.
    if (length != static_cast<uint16_t>(~check)) return false;
    in.Advance(4);
    if (d.size() - in.at() < length || !out.Put(d.subspan(in.at(), length))) return false;
    in.Advance(length);
    return true;
}

bool InflateFixed(BitReader& in, StripOutput& out) {
    static const std::array<Huffman, 2> fixed = [] {
        std::array<Huffman, 2> h;
        uint8_t length[288];
        for (int s = 0; s < 288; ++s) length[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        BuildHuffman(h[0], length, 288);
        // Only 30 of the 32 five-bit codes get a symbol; the other two make DecodeSymbol return
        // -1.
        for (int s = 0; s < 30; ++s) length[s] = 5;
        BuildHuffman(h[1], length, 30);
        return h;
    }();
    return InflateCodes(in, out, fixed[0], fixed[1]);
}

bool InflateDynamic(BitReader& in, StripOutput& out) {
    const int nLengths = in.Bits(5) + 257, nDistances = in.Bits(5) + 1, nCodes = in.Bits(4) + 4;
    // The fields can hold up to 288 and 32; these limits keep both lists inside length[].
    if (in.failed() || nLengths > 286 || nDistances > 30) return false;
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t length[286 + 30] = {};
    for (int i = 0; i < nCodes; ++i) length[kOrder[i]] = static_cast<uint8_t>(in.Bits(3));
    Huffman lengths, distances;
    // From here the table stands on its own, so length[] can be overwritten with the lengths it
    // decodes.
    if (in.failed() || BuildHuffman(lengths, length, 19) != 0) return false;
    // Both lists are one sequence, so a repeat may run from the literal lengths into the distance
    // lengths.
    for (int i = 0; i < nLengths + nDistances;) {
        const int symbol = DecodeSymbol(in, lengths);
        if (in.failed() || symbol < 0) return false;
        if (symbol < 16) {
            length[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        int times = 0;
        if (symbol == 16) {
            if (i == 0) return false;
            repeated = length[i - 1];
            times = 3 + in.Bits(2);
        } else {
            times = symbol == 17 ? 3 + in.Bits(3) : 11 + in.Bits(7);
        }
        if (in.failed() || i + times > nLengths + nDistances) return false;
        while (times--) length[i++] = repeated;
    }
    // Without a code for 256 the block could never end.
    if (length[256] == 0) return false;
    // Incomplete codes are allowed only as a single code.
    int left = BuildHuffman(lengths, length, nLengths);
    if (left < 0 || (left > 0 && nLengths - lengths.count[0] != 1)) return false;
    left = BuildHuffman(distances, length + nLengths, nDistances);
    if (left < 0 || (left > 0 && nDistances - distances.count[0] != 1)) return false;
    return InflateCodes(in, out, lengths, distances);
}

// Fills out exactly from a stream that ends with the data.
bool Inflate(std::span<const uint8_t> data, StripOutput& out) {
    BitReader in(data);
    for (bool last = false; !last;) {
        last = in.Bits(1) != 0;
        const int kind = in.Bits(2);
        if (in.failed()) return false;
        const bool ok = kind == 0   ? InflateStored(in, out)
                        : kind == 1 ? InflateFixed(in, out)
                        : kind == 2 ? InflateDynamic(in, out)
                                    : false;
        if (!ok) return false;
    }
    // Whole bytes left over are an error; unused bits in the last byte are not noticed.
    return out.Full() && in.at() == data.size();
}

constexpr size_t kHeader = 12;

} // namespace

std::optional<PictureStripShape> ReadPictureStripShape(std::span<const uint8_t> data) {
    if (data.size() < kHeader || data[0] != 'Q' || data[1] != 'V' || data[2] != 'P' || data[3] != 'S') return {};
    if (Word(data, 4) != 2) return {};
    PictureStripShape shape{Word(data, 6), Word(data, 8)};
    // A size of 0 would make PlaceOf divide by zero. The upper limits keep the image to 64 MiB.
    if (shape.count < 1 || shape.count > kMaxCount || shape.size < 1 || shape.size > kMaxSize) return {};
    return shape;
}

bool DecodePictureStrip(std::span<const uint8_t> data, std::span<uint8_t> image) {
    const auto shape = ReadPictureStripShape(data);
    // StripOutput takes its limit from image but its rows from the shape, so only an exact match
    // keeps its writes in bounds.
    if (!shape || image.size() != shape->Bytes()) return false;
    StripOutput out(image, *shape);
    return Inflate(data.subspan(kHeader), out);
}

} // namespace quorvant
