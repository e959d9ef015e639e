#pragma once

// The one UTF-8 codec: names are decoded and re-encoded with it, and the host
// checks save files with it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pomvee::sim {

// Decodes the code point at `at` and moves past it. Malformed input (a stray
// or missing continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, a cut-off sequence) gives nothing and moves on by one byte.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);

void appendUtf8(std::string& out, char32_t cp);

// True when the bytes form well-formed UTF-8 as a whole.
bool isValidUtf8(std::string_view bytes);

}  // namespace pomvee::sim
