/*
 * Packs a recording's text into a link and unpacks it again. MakeLink thins the digest lines,
 * deflates the text and puts it in base64url after #r=; ReadLink takes the encoding and the
 * deflating back in reverse order, though dropped digests stay lost.
 */
#include "tools/replay/recording_link.h"

#include <cstdint>

#include "platform/decimal.h"
#include "platform/png/raw_deflate.h"
#include "tools/common/base64url.h"

namespace {

constexpr std::string_view kFragment = "#r=";

// The frame of a digest line, or -1 for any other line.
int64_t DigestFrame(std::string_view line) {
    constexpr std::string_view kDigest = "digest ";
    if (line.substr(0, kDigest.size()) != kDigest) return -1;
    const std::string_view rest = line.substr(kDigest.size());
    // The number ends at the first space. One that does not parse gives -1 too, so ThinForLink
    // keeps its line as it stands.
    const auto frame = ParseDecimal(rest.substr(0, rest.find(' ')), 0, INT32_MAX);
    return frame ? *frame : -1;
}

template <class Line>
void ForEachLine(std::string_view text, Line line) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        // The line keeps its newline, so the pieces joined again make the same text, with or
        // without a final newline.
        line(text.substr(at, next - at));
        at = next;
    }
}

}  // namespace

std::string ThinForLink(std::string_view text) {
    int64_t last = -1;
    // A first pass finds the last digest, which stays whatever its number: digests at 0 to 100
    // thin to 0, 30, 60, 90 and 100.
    ForEachLine(text, [&](std::string_view line) { last = std::max(last, DigestFrame(line)); });
    std::string thin;
    thin.reserve(text.size());
    ForEachLine(text, [&](std::string_view line) {
        const int64_t frame = DigestFrame(line);
        if (frame < 0 || frame % LinkDigestEvery == 0 || frame == last) thin += line;
    });
    return thin;
}

std::string MakeLink(std::string_view base, std::string_view text) {
    return std::string(base) + std::string(kFragment) + EncodeBase64Url(DeflateRaw(ThinForLink(text)));
}

bool IsLink(std::string_view name) {
    const size_t hash = name.find('#');
    return hash != std::string_view::npos && name.substr(hash, kFragment.size()) == kFragment;
}

bool ReadLink(std::string_view link, std::string& text, std::string& why) {
    // Needs a link that passed IsLink: with no #, npos + 3 would wrap round to 2 and the data
    // would begin in the wrong place.
    const std::string_view data = link.substr(link.find('#') + kFragment.size());
    if (data.size() > MaxLinkData) {
        why = "longer than a link may be: its recording is " + std::to_string(data.size()) +
              " characters, at most " + std::to_string(MaxLinkData) + " are opened";
        return false;
    }
    std::string deflated;
    if (!DecodeBase64Url(data, deflated)) {
        why = "damaged: what follows #r= is not base64url";
        return false;
    }
    switch (InflateRaw(deflated, MaxLinkInflated, text)) {
        case Inflated::Whole: return true;
        case Inflated::TooLarge:
            why = "its recording inflates to more than 64 MB; none that large is opened";
            return false;
        case Inflated::Damaged: break;
    }
    why = "damaged: its recording does not inflate";
    return false;
}
