#pragma once
// Raw deflate (RFC 1951, no zlib or gzip wrapper), as a browser's
// CompressionStream("deflate-raw") writes and reads it, by zlib: what a
// recording's link carries.

#include <cstddef>
#include <string>
#include <string_view>

// `data` deflated at zlib's best compression.
std::string DeflateRaw(std::string_view data);

enum class Inflated { Whole, TooLarge, Damaged };

// Inflates `data` into `out`, a piece at a time: TooLarge as soon as more
// than `limit` bytes have come out (what came is dropped, and no more is
// made); Damaged when the data is not raw deflate or stops short of its end.
Inflated InflateRaw(std::string_view data, size_t limit, std::string& out);
