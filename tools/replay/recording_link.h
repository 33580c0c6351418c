#pragma once
// A recording carried whole in a link: PAGE#r=DATA, DATA being the
// recording deflated (raw deflate) and written in base64url, which
// watch.html opens and tumble-replay replays as it would the file. The link
// keeps every line but the digests, which it thins to one a second and the
// last frame's. Both sides refuse a link whose DATA is longer than
// MaxLinkData before decoding it (a browser opens no address longer than
// 2 MB), and one that inflates past MaxLinkInflated as soon as it does.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t MaxLinkData = size_t{1} << 20;       // characters of DATA
inline constexpr size_t MaxLinkInflated = size_t{64} << 20;  // bytes of the recording
// A link keeps the digest of every frame that is a multiple of this.
inline constexpr int LinkDigestEvery = 30;

// The recording's text with its digests thinned for a link.
std::string ThinForLink(std::string_view text);
// `base` (a page's address without a fragment) with the recording in its fragment.
std::string MakeLink(std::string_view base, std::string_view text);

// Whether a script's name is a link: any address whose fragment is r=DATA.
bool IsLink(std::string_view name);
// The recording a link carries; false with a one-line reason in `why`, to
// follow the link's name ("the link: ...").
bool ReadLink(std::string_view link, std::string& text, std::string& why);
