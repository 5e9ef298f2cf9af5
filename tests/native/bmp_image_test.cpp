// The BMP header the canvas file gets, and the reader: images it takes back exactly, and
// damaged or unusual files it refuses with a reason instead of reading past their end.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "korva/formats/bmp_image.h"

namespace {

// Reads four bytes at at as a little-endian 32-bit value. The top byte is cast to uint32_t before
// its 24-bit shift because a plain uint8_t would be promoted to int, and a byte of 0x80 or more
// shifted into bit 31 would not fit in an int.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Writes v little-endian over four bytes that must already exist: it indexes and never grows the
// vector, so at + 4 must not exceed the size.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Pixel i gets (i + 1) * 0x010203 cut to 24 bits, so neighbouring pixels differ in all three
// channels. For example, i = 0 gives 0x010203 and i = 1 gives 0x020406. The product is masked
// before the & because * binds tighter, which keeps only what a 24-bit file can hold.
BmpImage pattern(int32_t width, int32_t height) {
    BmpImage image{width, height, {}};
    for (int32_t i = 0; i < width * height; ++i) image.pixels.push_back(0x010203u * static_cast<uint32_t>(i + 1) & 0xFFFFFF);
    return image;
}

// Every field is read at its fixed offset in the 54-byte header: file size at 2, pixel offset at
// 10, information header size at 14, width at 18, height at 22, planes and bits at 26, compression
// at 30 and pixel data size at 34. The data size is 1804 * 540 = 974160 bytes.
TEST(BmpHeader, CanvasFileLayout) {
    uint8_t header[BMP_HEADER_SIZE];
    make_bmp_header(601, 540, header);
    std::vector<uint8_t> b(header, header + BMP_HEADER_SIZE);
    EXPECT_EQ('B', b[0]);
    EXPECT_EQ('M', b[1]);
    EXPECT_EQ(1804u * 540 + 54, le32(b, 2)) << "file size: rows of 601 * 3 = 1803 bytes padded to 1804";
    EXPECT_EQ(54u, le32(b, 10)) << "pixel offset";
    EXPECT_EQ(40u, le32(b, 14)) << "information header size";
    EXPECT_EQ(601u, le32(b, 18));
    EXPECT_EQ(540u, le32(b, 22)) << "positive height: bottom row first";
    // Planes (16 bits at 26) and bits per pixel (16 bits at 28) are read together as one 32-bit
    // word.
    EXPECT_EQ(1u | 24u << 16, le32(b, 26)) << "one plane, 24 bits";
    EXPECT_EQ(0u, le32(b, 30)) << "no compression";
    EXPECT_EQ(1804u * 540, le32(b, 34));
}

// Each stride is width * 3 rounded up to a multiple of 4. Width 4 gives exactly 12 with no
// padding, while width 5 gives 15, which rounds up to 16.
TEST(BmpHeader, RowStridePadsToFourBytes) {
    const struct {
        int32_t width;
        size_t stride;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {601, 1804}};
    for (const auto& c : cases) EXPECT_EQ(c.stride, bmp_row_stride(c.width)) << "width " << c.width;
}

// Every width modulo 4 exercises a different padding; the bottom-up order must come back top-down.
TEST(BmpRoundTrip, EncodedImagesDecodeToTheSamePixels) {
    // The widths need 1, 2, 3, 0, 1 and 3 padding bytes per row. For example, width 7 is 21 bytes,
    // padded to 24.
    for (int32_t width : {1, 2, 3, 4, 5, 7}) {
        BmpImage image = pattern(width, 3);
        std::vector<uint8_t> file = encode_bmp(image);
        BmpImage back;
        // decode_bmp returns nullptr on success and a reason string otherwise. ASSERT ends the
        // whole test at the first failing width, so later widths go unchecked after a failure.
        ASSERT_EQ(nullptr, decode_bmp(file.data(), file.size(), &back)) << "width " << width;
        EXPECT_EQ(width, back.width);
        EXPECT_EQ(3, back.height);
        EXPECT_EQ(image.pixels, back.pixels) << "width " << width;
    }
}

// With width 1 each row is 3 colour bytes plus 1 padding byte, so the file is 54 + 8 bytes. The
// bottom row sits at 54..57 and the top row at 58..61, each stored as blue, green, red.
TEST(BmpRoundTrip, BottomRowComesFirstInTheFile) {
    BmpImage image{1, 2, {0x112233, 0xAABBCC}};  // top red-ish, bottom
    std::vector<uint8_t> file = encode_bmp(image);
    EXPECT_EQ(0xCC, file[54]);  // the bottom row's blue byte
    EXPECT_EQ(0xBB, file[55]);
    EXPECT_EQ(0xAA, file[56]);
    EXPECT_EQ(0x33, file[58]);  // the top row, after 4 bytes of padded row
}

// A 32-bit top-down image as other tools write them, with and without channel masks.
std::vector<uint8_t> top_down_32(bool with_masks) {
    // With masks, three 32-bit masks follow the 40-byte information header at 54..65, so the
    // pixels start at 66. The image is 1 by 2 at 4 bytes a pixel, so 8 bytes follow, and 32-bit
    // rows need no padding.
    size_t offset = with_masks ? 66 : 54;
    std::vector<uint8_t> b(offset + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(offset));
    put32(b, 14, 40);
    put32(b, 18, 1);
    // A negative height (-2 as two's complement bits) marks the rows as stored top row first.
    put32(b, 22, static_cast<uint32_t>(-2));
    put32(b, 26, 1 | 32 << 16);
    // Compression 3 tells the reader that channel masks follow the information header; 0 means
    // none are given.
    put32(b, 30, with_masks ? 3 : 0);
    if (with_masks) {
        put32(b, 54, 0xFF0000);
        put32(b, 58, 0x00FF00);
        put32(b, 62, 0x0000FF);
    }
    // Stored little-endian, 0xFF112233 becomes the bytes 33 22 11 FF: blue, green, red, then the
    // alpha the decoder drops.
    put32(b, offset, 0xFF112233);      // top
    put32(b, offset + 4, 0xFF445566);  // bottom
    return b;
}

TEST(BmpDecode, ThirtyTwoBitTopDown) {
    for (bool masks : {false, true}) {
        std::vector<uint8_t> file = top_down_32(masks);
        BmpImage image;
        ASSERT_EQ(nullptr, decode_bmp(file.data(), file.size(), &image)) << "masks " << masks;
        EXPECT_EQ((std::vector<uint32_t>{0x112233, 0x445566}), image.pixels) << "alpha dropped, top row first";
    }
}

// name labels failure messages, apply damages a freshly encoded file in place, and reason_part
// must appear somewhere in the reason the decoder returns.
struct Damage {
    const char* name;
    void (*apply)(std::vector<uint8_t>& file);
    const char* reason_part;
};

// Each entry damages an encoded 3 by 2 24-bit file: stride 12, 24 pixel bytes, 78 bytes in all.
// Byte 28 is the low byte of the bit count and 26 the low byte of the planes. Popping one byte
// only removes padding of the last row stored, so whole padded rows are required. A height of 4000
// would need 48000 bytes of rows.
const Damage DAMAGES[] = {
    {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, "too short"},
    {"cut inside the header", [](std::vector<uint8_t>& f) { f.resize(40); }, "too short"},
    {"no BM", [](std::vector<uint8_t>& f) { f[0] = 'P'; }, "not a BMP"},
    {"8 bits", [](std::vector<uint8_t>& f) { f[28] = 8; }, "24- or 32-bit"},
    {"two planes", [](std::vector<uint8_t>& f) { f[26] = 2; }, "plane"},
    {"run-length compressed", [](std::vector<uint8_t>& f) { put32(f, 30, 1); }, "compressed"},
    {"24-bit with masks", [](std::vector<uint8_t>& f) { put32(f, 30, 3); }, "compressed"},
    {"zero width", [](std::vector<uint8_t>& f) { put32(f, 18, 0); }, "size out of range"},
    {"negative width", [](std::vector<uint8_t>& f) { put32(f, 18, static_cast<uint32_t>(-5)); }, "size out of range"},
    {"zero height", [](std::vector<uint8_t>& f) { put32(f, 22, 0); }, "size out of range"},
    {"height INT32_MIN", [](std::vector<uint8_t>& f) { put32(f, 22, 0x80000000u); }, "size out of range"},
    {"huge width", [](std::vector<uint8_t>& f) { put32(f, 18, 0x7FFFFFFF); }, "size out of range"},
    {"pixels cut short", [](std::vector<uint8_t>& f) { f.pop_back(); }, "cut short"},
    {"pixel offset past the end", [](std::vector<uint8_t>& f) { put32(f, 10, 0xFFFFFFF0u); }, "cut short"},
    {"pixel offset inside the header", [](std::vector<uint8_t>& f) { put32(f, 10, 2); }, "cut short"},
    {"height larger than the data", [](std::vector<uint8_t>& f) { put32(f, 22, 4000); }, "cut short"},
    {"information header larger than the file", [](std::vector<uint8_t>& f) { put32(f, 14, 0xFFFFFFFFu); },
     "information header"},
    {"information header too small", [](std::vector<uint8_t>& f) { put32(f, 14, 12); }, "information header"},
};

// The output starts as a 9 by 9 image with one pixel, so a refusal must be seen to clear it (width
// 0, no pixels) rather than leave old contents.
TEST(BmpDecode, DamagedFilesAreRefusedWithAReason) {
    for (const Damage& d : DAMAGES) {
        std::vector<uint8_t> file = encode_bmp(pattern(3, 2));
        d.apply(file);
        // Copied to an allocation of exactly its size, so reading past it is caught by the sanitizer.
        std::vector<uint8_t> exact(file);
        BmpImage image{9, 9, {1}};
        // For the empty file, nullptr is passed with size 0, so the zero-length case is decided
        // without a data pointer.
        const char* reason = decode_bmp(exact.empty() ? nullptr : exact.data(), exact.size(), &image);
        // ASSERT stops the test here because the next line would pass a null reason to strstr.
        ASSERT_NE(nullptr, reason) << d.name;
        EXPECT_NE(nullptr, strstr(reason, d.reason_part)) << d.name << ": got \"" << reason << "\"";
        EXPECT_EQ(0, image.width) << d.name;
        EXPECT_TRUE(image.pixels.empty()) << d.name;
    }
}

// The mask words for red and blue are exchanged. The decoder must refuse this layout with a reason
// naming the masks rather than return the pixels with their channels misplaced.
TEST(BmpDecode, UnusualMasksAreRefused) {
    std::vector<uint8_t> file = top_down_32(true);
    put32(file, 54, 0x0000FF);  // red and blue swapped
    put32(file, 62, 0xFF0000);
    BmpImage image;
    const char* reason = decode_bmp(file.data(), file.size(), &image);
    ASSERT_NE(nullptr, reason);
    EXPECT_NE(nullptr, strstr(reason, "masks"));
}

}  // namespace
