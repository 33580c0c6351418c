// Any bytes as what a link carries: taken as raw deflate, they inflate
// whole within the bound or are refused, never past it; written in base64url
// and read as a link, they give the same text (or, past this bound, more than
// it) or one line saying why not;
// taken as the link's characters themselves, the same. The thinning keeps
// every line that is not a digest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/png/raw_deflate.h"
#include "tests/fuzz/fuzz_check.h"
#include "tools/common/base64url.h"
#include "tools/replay/recording_link.h"

namespace {

constexpr size_t kBound = size_t{1} << 20;

void CheckReason(const std::string& why) {
    FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos, "reason '%s'", why.c_str());
}

size_t NonDigestLines(std::string_view text) {
    size_t n = 0, at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at + 1);
        if (line.substr(0, 7) != "digest ") ++n;
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string inflated;
    const Inflated verdict = InflateRaw(bytes, kBound, inflated);
    FUZZ_CHECK(inflated.size() <= kBound, "%zu bytes inflated", inflated.size());
    FUZZ_CHECK(verdict == Inflated::Whole || inflated.empty(), "a refusal kept %zu bytes", inflated.size());

    std::string text, why;
    if (ReadLink("https://x/watch.html#r=" + EncodeBase64Url(bytes), text, why)) {
        // A link's bound is far above this target's: data past this one's
        // may still open as a link.
        FUZZ_CHECK(verdict == Inflated::Whole ? text == inflated
                                              : verdict == Inflated::TooLarge && text.size() > kBound,
                   "the link read other text than its data");
    } else {
        CheckReason(why);
    }
    if (!ReadLink("https://x/watch.html#r=" + std::string(bytes), text, why)) CheckReason(why);

    std::string decoded;
    if (DecodeBase64Url(bytes, decoded)) {
        std::string again;
        FUZZ_CHECK(DecodeBase64Url(EncodeBase64Url(decoded), again) && again == decoded, "base64url round trip");
    }
    FUZZ_CHECK(NonDigestLines(ThinForLink(bytes)) == NonDigestLines(bytes), "thinning dropped a line");
    return 0;
}
