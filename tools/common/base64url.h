#pragma once
// Base64 in its URL and file name alphabet (RFC 4648, section 5: '-' and
// '_' for '+' and '/'), without padding, as a link's fragment carries bytes.

#include <string>
#include <string_view>

std::string EncodeBase64Url(std::string_view bytes);
// False for a character outside the alphabet, or a length no encoding has
// (one character more than a whole group); '=' padding is not taken.
bool DecodeBase64Url(std::string_view text, std::string& bytes);
