/*
 * Turns bytes into URL-safe base64 text without '=' padding, and back. Both directions shift their
 * input into `bits` and take out a group once `held` says enough bits are waiting.
 */
#include "tools/common/base64url.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::array<int8_t, 256> Values() {
    std::array<int8_t, 256> v{};
    // Marks characters outside the alphabet; 0 would not do, as it is the value of 'A'.
    v.fill(-1);
    for (size_t i = 0; i < kAlphabet.size(); ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return v;
}
constexpr std::array<int8_t, 256> kValues = Values();

}  // namespace

std::string EncodeBase64Url(std::string_view bytes) {
    std::string text;
    // Rounds up: 1 byte needs 2 characters, 2 need 3, 3 need 4.
    text.reserve((bytes.size() * 4 + 2) / 3);
    uint32_t bits = 0;
    int held = 0;
    for (const char c : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += kAlphabet[(bits >> held) & 63];
        }
    }
    // Pads the last 2 or 4 bits with zeros on the right: the byte 0x4D gives "TQ".
    if (held > 0) text += kAlphabet[(bits << (6 - held)) & 63];
    return text;
}

bool DecodeBase64Url(std::string_view text, std::string& bytes) {
    bytes.clear();
    // One leftover character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return false;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int8_t v = kValues[static_cast<unsigned char>(c)];
        // `bytes` may already hold a decoded beginning here, so it counts only when the result is
        // true.
        if (v < 0) return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xff);
        }
    }
    return true;
}
