/*
 * Runs zlib over whole strings in memory, passing output through a fixed 16 KiB buffer that is
 * appended to the result. Both directions share the raw window setting, so what DeflateRaw makes
 * InflateRaw can read. Each call sets up and ends its own stream, so nothing is kept between
 * calls.
 */
#include "platform/png/raw_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace {

// zlib's window bits for deflate without a wrapper.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;

// zlib counts in unsigned int; larger input goes in pieces.
constexpr size_t kMaxPiece = UINT_MAX;

}  // namespace

std::string DeflateRaw(std::string_view data) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out;
    std::array<unsigned char, 16384> piece{};
    size_t taken = 0;
    int result = Z_OK;
    // Empty input still takes one round, with Z_FINISH, and gives a short valid stream; an empty
    // result therefore means that the setup failed.
    do {
        const size_t chunk = std::min(data.size() - taken, kMaxPiece);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + taken));
        z.avail_in = static_cast<uInt>(chunk);
        taken += chunk;
        const int flush = taken == data.size() ? Z_FINISH : Z_NO_FLUSH;
        // A full buffer may mean that more output is waiting, so deflate runs again until it
        // leaves room.
        do {
            z.next_out = piece.data();
            z.avail_out = static_cast<uInt>(piece.size());
            result = deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (result != Z_STREAM_END && taken < data.size());
    // The last input went in with Z_FINISH above, and deflate ends the stream there.
    deflateEnd(&z);
    return out;
}

Inflated InflateRaw(std::string_view data, size_t limit, std::string& out) {
    out.clear();
    z_stream z{};
    if (inflateInit2(&z, kRawWindowBits) != Z_OK) return Inflated::Damaged;
    std::array<unsigned char, 16384> piece{};
    size_t taken = 0;
    Inflated verdict = Inflated::Damaged;
    for (;;) {
        // Refills only once zlib has used up the last piece; replacing next_in earlier would lose
        // the bytes still unread.
        if (z.avail_in == 0 && taken < data.size()) {
            const size_t chunk = std::min(data.size() - taken, kMaxPiece);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + taken));
            z.avail_in = static_cast<uInt>(chunk);
            taken += chunk;
        }
        z.next_out = piece.data();
        z.avail_out = static_cast<uInt>(piece.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        const size_t made = piece.size() - z.avail_out;
        // Checked before appending, so `out` never grows past the limit. With a limit of 20000, a
        // first piece of 16384 bytes leaves room for 3616 more; one byte beyond that is TooLarge.
        if (out.size() + made > limit) {
            verdict = Inflated::TooLarge;
            break;
        }
        out.append(reinterpret_cast<const char*>(piece.data()), made);
        if (result == Z_STREAM_END) {
            // Bytes after the stream's end are not deflate either.
            verdict = z.avail_in == 0 && taken == data.size() ? Inflated::Whole : Inflated::Damaged;
            break;
        }
        if (result != Z_OK) break;  // Z_DATA_ERROR, or Z_BUF_ERROR: the input stopped short
    }
    inflateEnd(&z);
    // Callers never see a partial result.
    if (verdict != Inflated::Whole) out.clear();
    return verdict;
}
