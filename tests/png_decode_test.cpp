/*
 * Checks DecodePng against PNG files built in memory. Raw samples go through EncodePngRaw to
 * become file bytes, DecodePng turns those into an RgbaImage, and ToWords gives its pixels as
 * words to compare with the expected ones. The first half covers colour types, depths and
 * transparency, stored both plain and as Adam7. The second half takes valid files and cuts, alters
 * or overstates them, recomputing a chunk's CRC where the checksum is not what should fail, and
 * expects a known reason. Limits on side length, compression and peak memory are tested along with
 * them.
 */
#include "platform/png/png_decode.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/png_raw.h"
#include "tests/png_words.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t Plain = 0;  // any flags value but the default keys nothing
// Words hold red in the top byte and alpha in the lowest, so opaque {255, 128, 0} is 0xFF8000FF.
constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Black = 0x000000FF;
constexpr uint32_t Keyed = 0x00000000;  // black made transparent

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If encoding fails,
// the test is marked as failed and goes on with whatever bytes there are.
Bytes Encoded(const PngRaw& raw) {
    Bytes b;
    std::string why;
    EXPECT_TRUE(EncodePngRaw(raw, b, why)) << why;
    return b;
}

// --- Every colour type and depth, plain and Adam7 -----------------------------

struct FormatCase {
    // Becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    PngRaw raw;
    int32_t flags;
    // One word per pixel, row by row from the top, whichever layout the file uses.
    Words expected;
};
// GoogleTest finds this by argument type and prints the name; otherwise it would dump the bytes of
// the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Samples hold one element per channel, even at depths below 8 where the file packs several into a
// byte: an RGB picture of 3 x 1 takes nine. The interlaced flag is left alone for the tests to
// set.
PngRaw Raw(PngColor color, int32_t depth, uint32_t w, uint32_t h, std::vector<uint16_t> samples) {
    PngRaw r;
    r.width = w;
    r.height = h;
    r.color = color;
    r.bitDepth = depth;
    r.samples = std::move(samples);
    return r;
}

// The transparent value is given in the file's own sample units, before scaling: 2 in a 2-bit grey
// picture makes the pixel that scales to 0xAA transparent. Grey pictures use just the first value.
PngRaw WithTrns(PngRaw r, uint16_t a, uint16_t b = 0, uint16_t c = 0) {
    r.transparent = {{a, b, c}};
    return r;
}

// The alpha list may be shorter than the palette; entries past its end are expected to decode as
// opaque.
PngRaw WithPalette(PngRaw r, std::vector<std::array<uint8_t, 3>> palette,
                   std::vector<uint8_t> alpha = {}) {
    r.palette = std::move(palette);
    r.paletteAlpha = std::move(alpha);
    return r;
}

// The expected words follow a few rules. Low depths are stretched to the full range, so 2-bit 2
// becomes 2 x 85 = 0xAA and 4-bit 7 becomes 7 x 17 = 0x77. Sixteen-bit samples keep the high byte
// without rounding, so 0x12FF gives 0x12. PngKeyBlack clears pure black when the file carries no
// transparency of its own; an alpha channel or a transparent value leaves opaque black as it is.
std::vector<FormatCase> FormatCases() {
    using C = PngColor;
    constexpr uint32_t Orange = 0xFF8000FF;
    // Entries not set below stay {0, 0, 0}. Index 5 is {0, 50, 0}, and as 50 is 0x32 it decodes to
    // 0x003200FF.
    std::vector<std::array<uint8_t, 3>> sixteen(16);
    sixteen[0] = {16, 0, 0};
    sixteen[5] = {0, 50, 0};
    sixteen[15] = {0, 0, 150};
    std::vector<std::array<uint8_t, 3>> ramp;
    // All 256 entries differ, so a wrong index shows up as a wrong colour. Index 200 gives {200,
    // 55, 100}, which is 0xC83764FF.
    for (int i = 0; i < 256; ++i) ramp.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    // clang-format off
    return {
        {"Grey1PacksRowsAcrossByteEdges",
         Raw(C::Grey, 1, 9, 2, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0}), Plain,
         {White, Black, White, White, Black, Black, White, Black, White,
          Black, White, Black, Black, White, White, Black, White, Black}},
        {"Grey1BlackTurnsTransparentByDefault",
         Raw(C::Grey, 1, 3, 1, {0, 1, 0}), PngKeyBlack, {Keyed, White, Keyed}},
        {"Grey2ScalesToFullRange",
         Raw(C::Grey, 2, 4, 1, {0, 1, 2, 3}), Plain, {Black, 0x555555FF, 0xAAAAAAFF, White}},
        {"Grey4ScalesToFullRange",
         Raw(C::Grey, 4, 3, 2, {0, 7, 15, 1, 8, 14}), Plain,
         {Black, 0x777777FF, White, 0x111111FF, 0x888888FF, 0xEEEEEEFF}},
        {"Grey8",
         Raw(C::Grey, 8, 3, 1, {0, 0x80, 0xFF}), PngKeyBlack, {Keyed, 0x808080FF, White}},
        {"Grey16KeepsTheHighByte",
         Raw(C::Grey, 16, 3, 1, {0x0100, 0x12FF, 0xFFFF}), PngKeyBlack,
         {0x010101FF, 0x121212FF, White}},
        {"Grey2TrnsKeepsBlackOpaque",
         WithTrns(Raw(C::Grey, 2, 4, 1, {0, 1, 2, 3}), 2), PngKeyBlack,
         {Black, 0x555555FF, 0xAAAAAA00, White}},
        {"Grey8Trns",
         WithTrns(Raw(C::Grey, 8, 3, 1, {0, 0x80, 0xFF}), 0x80), PngKeyBlack,
         {Black, 0x80808000, White}},
        {"Grey16TrnsMatchesAllSixteenBits",
         WithTrns(Raw(C::Grey, 16, 2, 1, {0x1234, 0x1235}), 0x1234), Plain,
         {0x12121200, 0x121212FF}},
        {"GreyAlpha8KeepsItsAlpha",
         Raw(C::GreyAlpha, 8, 3, 1, {0, 0, 0, 255, 200, 100}), PngKeyBlack,
         {Keyed, Black, 0xC8C8C864}},
        {"GreyAlpha16",
         Raw(C::GreyAlpha, 16, 1, 1, {0xABCD, 0x8000}), PngKeyBlack, {0xABABAB80}},
        {"Rgb8OnlyPureBlackTurnsTransparent",
         Raw(C::Rgb, 8, 3, 1, {0, 0, 0, 1, 0, 0, 10, 20, 30}), PngKeyBlack,
         {Keyed, 0x010000FF, 0x0A141EFF}},
        {"Rgb8BlackStaysOpaqueWithOtherFlags",
         Raw(C::Rgb, 8, 2, 1, {0, 0, 0, 9, 9, 9}), 1, {Black, 0x090909FF}},
        {"Rgb16",
         Raw(C::Rgb, 16, 1, 1, {0x1200, 0x3400, 0x56FF}), PngKeyBlack, {0x123456FF}},
        {"Rgb8Trns",
         WithTrns(Raw(C::Rgb, 8, 2, 1, {0, 0, 0, 10, 20, 30}), 10, 20, 30), PngKeyBlack,
         {Black, 0x0A141E00}},
        {"Rgb16TrnsMatchesAllSixteenBits",
         WithTrns(Raw(C::Rgb, 16, 2, 1, {0x1234, 0x5678, 0x9ABC, 0x1234, 0x5678, 0x9ABD}),
                  0x1234, 0x5678, 0x9ABC), Plain,
         {0x12569A00, 0x12569AFF}},
        {"Rgba8KeepsItsAlpha",
         Raw(C::Rgba, 8, 3, 1, {0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 128}), PngKeyBlack,
         {Black, Keyed, 0xFF000080}},
        {"Rgba16",
         Raw(C::Rgba, 16, 1, 1, {0xFFFF, 0x8000, 0x0000, 0x7FFF}), PngKeyBlack, {0xFF80007F}},
        {"Palette1BlackEntryTurnsTransparent",
         WithPalette(Raw(C::Palette, 1, 9, 1, {0, 1, 1, 0, 1, 0, 0, 1, 1}),
                     {{0, 0, 0}, {255, 128, 0}}), PngKeyBlack,
         {Keyed, Orange, Orange, Keyed, Orange, Keyed, Keyed, Orange, Orange}},
        {"Palette2",
         WithPalette(Raw(C::Palette, 2, 4, 1, {3, 2, 1, 0}),
                     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}), PngKeyBlack,
         {0x0A0B0CFF, 0x070809FF, 0x040506FF, 0x010203FF}},
        {"Palette4",
         WithPalette(Raw(C::Palette, 4, 3, 2, {0, 5, 15, 15, 5, 0}), sixteen), Plain,
         {0x100000FF, 0x003200FF, 0x000096FF, 0x000096FF, 0x003200FF, 0x100000FF}},
        {"Palette8",
         WithPalette(Raw(C::Palette, 8, 3, 1, {200, 1, 255}), ramp), Plain,
         {0xC83764FF, 0x01FE00FF, 0xFF007FFF}},
        {"PaletteTrnsShorterThanPaletteLeavesTheRestOpaque",
         WithPalette(Raw(C::Palette, 8, 3, 1, {0, 1, 2}), {{9, 9, 9}, {20, 30, 40}, {0, 0, 0}},
                     {0, 128}), PngKeyBlack,
         {0x09090900, 0x141E2880, Black}},
    };
    // clang-format on
}

class PngFormats : public testing::TestWithParam<FormatCase> {};

// Interlacing changes the order in which pixels are stored, not the picture, so both layouts share
// one expected list. The small sizes also leave some Adam7 passes empty: a picture of 1 x 1 has
// pixels in the first pass alone.
TEST_P(PngFormats, DecodesToExpectedRgbaPlainAndInterlaced) {
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "Adam7" : "plain");
        // A copy, since the parameter is const and the layout flag has to change.
        PngRaw raw = GetParam().raw;
        raw.interlaced = interlaced;
        const Bytes file = Encoded(raw);
        RgbaImage im;
        std::string why;
        ASSERT_TRUE(DecodePng(file.data(), file.size(), GetParam().flags, im, why)) << why;
        EXPECT_EQ(im.width, static_cast<int32_t>(raw.width));
        EXPECT_EQ(im.height, static_cast<int32_t>(raw.height));
        EXPECT_EQ(ToWords(im), GetParam().expected);
    }
}

// The last argument names the tests after the cases, so a failure shows the case instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Png, PngFormats, testing::ValuesIn(FormatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture big enough for all seven Adam7 passes, in every colour type and
// depth, must decode to the same pixels as its plain twin.
TEST(PngDecode, Adam7MatchesPlainLayoutInEveryFormat) {
    const std::pair<PngColor, int32_t> formats[] = {
        {PngColor::Grey, 1},      {PngColor::Grey, 2},       {PngColor::Grey, 4},
        {PngColor::Grey, 8},      {PngColor::Grey, 16},      {PngColor::Palette, 1},
        {PngColor::Palette, 2},   {PngColor::Palette, 4},    {PngColor::Palette, 8},
        {PngColor::GreyAlpha, 8}, {PngColor::GreyAlpha, 16}, {PngColor::Rgb, 8},
        {PngColor::Rgb, 16},      {PngColor::Rgba, 8},       {PngColor::Rgba, 16}};
    // Indexed by the numeric value of the colour type; the zeros fill numbers that no listed
    // format uses.
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    for (auto [color, depth] : formats) {
        SCOPED_TRACE(testing::Message() << "colour type " << int(color) << ", depth " << depth);
        // Neither side is a multiple of 8, so passes end in partial blocks. At depth 1 a plain row
        // of 13 pixels takes two bytes, the last with three unused bits.
        PngRaw raw = Raw(color, depth, 13, 11, {});
        // Samples are reduced modulo this count, which keeps them within the depth. The palette
        // gets the same number of entries, so an index cannot point past its end. At depth 16 it
        // is 65536, which is why it needs more than 16 bits.
        const uint32_t levels = 1u << depth;
        if (color == PngColor::Palette) {
            for (uint32_t i = 0; i < levels; ++i) {
                raw.palette.push_back({uint8_t(i * 37), uint8_t(i), uint8_t(255 - i)});
            }
        }
        // A fixed seed gives the same samples on each run, so a failure can be repeated.
        uint32_t seed = 12345;
        for (uint32_t i = 0; i < 13 * 11 * uint32_t(channels[int(color)]); ++i) {
            seed = seed * 1103515245u + 12345u;
            // The lowest bits of such a generator repeat after a few steps; shifting them out
            // keeps the 1-bit and 2-bit pictures from becoming a regular pattern.
            raw.samples.push_back(uint16_t((seed >> 8) % levels));
        }
        const Bytes plain = Encoded(raw);
        raw.interlaced = true;
        const Bytes adam7 = Encoded(raw);
        // If the encoder ignored the interlaced flag, both files would be the same and the
        // comparison below would prove nothing.
        ASSERT_NE(plain, adam7);
        RgbaImage a, b;
        std::string why;
        ASSERT_TRUE(DecodePng(plain.data(), plain.size(), Plain, a, why)) << why;
        ASSERT_TRUE(DecodePng(adam7.data(), adam7.size(), Plain, b, why)) << why;
        EXPECT_EQ(a.pixels, b.pixels);
    }
}

TEST(PngDecode, MaximumSideIsAccepted) {
    const Bytes file =
        Encoded(Raw(PngColor::Grey, 1, MaxPngSide, 1, std::vector<uint16_t>(MaxPngSide, 1)));
    RgbaImage im;
    std::string why;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), PngKeyBlack, im, why)) << why;
    EXPECT_EQ(im.width, int32_t(MaxPngSide));
    // The last pixel shows that the row was decoded to its far end.
    EXPECT_EQ(ToWords(im).back(), White);
}

// --- Damaged and hostile files --------------------------------------------------

uint32_t Crc32(const uint8_t* p, size_t n) {
    // The CRC-32 that PNG chunks carry, computed bit by bit: it starts from all ones and is
    // inverted at the end.
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Overwrites four bytes that must already exist. 16385 is 0x4001 and is written as 00 00 40 01.
void PutBigEndian(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

size_t ChunkLength(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Offset of the chunk's length field.
size_t FindChunk(const Bytes& b, const char* type) {
    // Chunks start after the 8-byte signature. Each takes 12 bytes besides its data: length, type
    // and CRC of four bytes each. The first, IHDR, holds 13 data bytes, so the next chunk starts
    // at 8 + 12 + 13 = 33.
    for (size_t at = 8; at + 12 <= b.size(); at += 12 + ChunkLength(b, at)) {
        if (std::memcmp(&b[at + 4], type, 4) == 0) return at;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    // The offset of IHDR, so that the caller still has a chunk to work on after the failure is
    // recorded.
    return 8;
}

// Recomputes the CRC, so only the change itself can be what the decoder refuses.
void Reseal(Bytes& b, size_t at) {
    // The CRC covers the type and the data but not the length field, hence the start at 4 and the
    // count of len + 4. Call this after the last change to the chunk, whose length field must
    // still be right.
    const size_t len = ChunkLength(b, at);
    PutBigEndian(b, at + 8 + len, Crc32(&b[at + 4], len + 4));
}

// 4 x 3 pixels of three samples make the 36 values.
Bytes SmallRgb() { return Encoded(Raw(PngColor::Rgb, 8, 4, 3, std::vector<uint16_t>(36, 77))); }

Bytes SmallRgbAdam7() {
    PngRaw raw = Raw(PngColor::Rgb, 8, 4, 3, std::vector<uint16_t>(36, 77));
    raw.interlaced = true;
    return Encoded(raw);
}

Bytes CutBeforeIend(Bytes b) {
    b.resize(FindChunk(b, "IEND"));
    return b;
}

// IHDR starts at 8 and its data at 16, with the width first and the height four bytes on. The
// image data stays that of the small picture, so a larger size claims rows the file does not hold.
Bytes WithSize(Bytes b, uint32_t w, uint32_t h) {
    PutBigEndian(b, 16, w);
    PutBigEndian(b, 20, h);
    Reseal(b, 8);
    return b;
}

Bytes WithSize(uint32_t w, uint32_t h) { return WithSize(SmallRgb(), w, h); }

// A chunk of the given type before IDAT whose length field claims `claimed`
// bytes while the file holds only a few.
Bytes WithChunkClaiming(const char* type, uint32_t claimed) {
    Bytes b = SmallRgb();
    // Four bytes for the length, four for the type, then nine bytes of content. No CRC follows, as
    // the claimed length is meant to run past the end of the file.
    Bytes chunk = {0, 0, 0, 0, uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3]),
                   'k', 0, 0, 0, 0, 't', 'e', 'x', 't'};
    PutBigEndian(chunk, 0, claimed);
    b.insert(b.begin() + long(FindChunk(b, "IDAT")), chunk.begin(), chunk.end());
    return b;
}

struct BadCase {
    const char* name;
    // Builds the file when the test runs, so a failed check in a helper is reported under that
    // case and not while the list is being made.
    std::function<Bytes()> make;
    // Compared as a prefix, so a case can leave the tail of the message open, as the broken
    // compressed stream does.
    std::string reasonStart;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

std::vector<BadCase> BadCases() {
    return {
        {"Empty", [] { return Bytes{}; }, "file is empty"},
        {"NotPng", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}; },
         "not a PNG file"},
        {"SignaturePrefixOnly",
         [] {
             // The first half of the signature: a correct start that stops early counts as
             // truncated, not as some other format.
             return Bytes{0x89, 'P', 'N', 'G'};
         },
         "truncated"},
        {"BadIhdrCrc",
         [] {
             Bytes b = SmallRgb();
             // IHDR's data fills 16 to 28, so its CRC starts at 29.
             b[29] ^= 0xFF;
             return b;
         },
         "corrupt data: IHDR: CRC error"},
        {"BadIdatCrc",
         [] {
             Bytes b = SmallRgb();
             const size_t at = FindChunk(b, "IDAT");
             // Skips the length, type and data to reach the first byte of the CRC; the data itself
             // stays intact.
             b[at + 8 + ChunkLength(b, at)] ^= 0x01;
             return b;
         },
         "corrupt data: IDAT: CRC error"},
        {"BrokenCompressedStream",
         [] {
             Bytes b = SmallRgb();
             const size_t at = FindChunk(b, "IDAT");
             b[at + 8] = 0xFF;  // the zlib header
             // With a matching CRC the chunk passes its checksum, and the refusal has to come from
             // decompression.
             Reseal(b, at);
             return b;
         },
         "corrupt data: "},
        {"ZeroWidth", [] { return WithSize(0, 3); }, "corrupt data: Image width is zero in IHDR"},
        {"ZeroHeight", [] { return WithSize(4, 0); }, "corrupt data: Image height is zero in IHDR"},
        {"OneBeyondMaximumSide", [] { return WithSize(MaxPngSide + 1, 1); },
         "image too large (16385x1)"},
        {"HugeWidth", [] { return WithSize(100000, 1); }, "image too large (100000x1)"},
        {"HugeBothSides", [] { return WithSize(20000, 20000); }, "image too large (20000x20000)"},
        {"WidthBeyondTheFormat", [] { return WithSize(0x80000000u, 1); },
         "image too large (2147483648x1)"},
        {"LargestSideWithRowsForASmallImage", [] { return WithSize(MaxPngSide, MaxPngSide); },
         "corrupt data: Not enough image data"},
        {"LargestSideCutBeforeTheEnd", [] { return CutBeforeIend(WithSize(MaxPngSide, MaxPngSide)); },
         "truncated"},
        {"TextChunkClaimingAGigabyte", [] { return WithChunkClaiming("iTXt", 0x49530000); }, "truncated"},
        {"UnknownChunkClaimingAGigabyte", [] { return WithChunkClaiming("quUx", 0x49530000); }, "truncated"},
        {"LargestSideInterlacedWithRowsForASmallImage",
         [] { return WithSize(SmallRgbAdam7(), MaxPngSide, MaxPngSide); },
         "corrupt data: Not enough image data"},
    };
}

class PngBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(PngBadInput, FailsWithAClearReasonAndLeavesTheImageAlone) {
    const Bytes file = GetParam().make();
    RgbaImage im;
    // A marker that a failed decode must leave in place, to show that the output is not touched on
    // failure.
    im.width = 7;
    std::string why;
    EXPECT_FALSE(DecodePng(file.data(), file.size(), PngKeyBlack, im, why));
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix.
    EXPECT_EQ(why.rfind(GetParam().reasonStart, 0), 0u) << "reason: " << why;
    EXPECT_EQ(im.width, 7);
    EXPECT_TRUE(im.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Png, PngBadInput, testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The highest resident memory of the process so far, which Linux reports in KiB. It does not fall
// when memory is freed, so the difference between two readings shows growth beyond the earlier
// peak.
long PeakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A few hundred bytes used to have a gigabyte allocated, and cleared or
// read into, before the decoder found the data missing: rows for a header of
// 16384 x 16384 pixels, or the buffer for a chunk's claimed length.
TEST(PngDecode, ClaimsBeyondWhatTheDataHoldsAllocateNothingLarge) {
    // The files are built before the first reading, so the memory used in making them does not
    // count as growth.
    const std::pair<const char*, Bytes> files[] = {
        {"largest side", WithSize(MaxPngSide, MaxPngSide)},
        {"largest side, Adam7", WithSize(SmallRgbAdam7(), MaxPngSide, MaxPngSide)},
        {"iTXt of a gigabyte", WithChunkClaiming("iTXt", 0x49530000)},
        {"zTXt of a gigabyte", WithChunkClaiming("zTXt", 0x49530000)},
    };
    for (const auto& [name, file] : files) {
        const long before = PeakRssKib();
        RgbaImage im;
        std::string why;
        EXPECT_FALSE(DecodePng(file.data(), file.size(), PngKeyBlack, im, why)) << name;
        // The bound is 64 MiB, far below the 16384 x 16384 x 4 bytes = 1 GiB that a full RGBA
        // picture of the claimed size would take.
        EXPECT_LT(PeakRssKib() - before, 64L * 1024) << name << ": peak memory grew by " << (PeakRssKib() - before)
                                                    << " KiB";
    }
}

// Zeros compress about as far as deflate can go, which the decoder's bound
// on the data must still let through, plain and Adam7.
TEST(PngDecode, ImageCompressedToTheLimitDecodes) {
    for (const bool adam7 : {false, true}) {
        // About 4 MiB of zeros, which deflate, at roughly 1032 to 1 at best, can bring down to a
        // few KiB.
        PngRaw raw = Raw(PngColor::Grey, 8, 2048, 2048, std::vector<uint16_t>(2048 * 2048, 0));
        raw.interlaced = adam7;
        const Bytes file = Encoded(raw);
        RgbaImage im;
        std::string why;
        ASSERT_TRUE(DecodePng(file.data(), file.size(), Plain, im, why)) << why << (adam7 ? " (Adam7)" : "");
        EXPECT_EQ(im.height, 2048);
        EXPECT_EQ(ToWords(im).back(), Black);
    }
}

TEST(PngDecode, EveryCutShortFileIsTruncated) {
    // A palette with alpha puts PLTE and tRNS chunks in the file as well, so the cuts also fall
    // inside those.
    PngRaw raw = WithPalette(Raw(PngColor::Palette, 4, 11, 9, std::vector<uint16_t>(99, 2)),
                             {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 99});
    raw.interlaced = true;
    const Bytes file = Encoded(raw);
    // Starts at 1 because no bytes at all gives the reason "file is empty", and stops one byte
    // short of the whole file, which would decode.
    for (size_t cut = 1; cut < file.size(); ++cut) {
        RgbaImage im;
        std::string why;
        ASSERT_FALSE(DecodePng(file.data(), cut, PngKeyBlack, im, why)) << "cut at " << cut;
        ASSERT_EQ(why, "truncated") << "cut at " << cut;
    }
}

}  // namespace
