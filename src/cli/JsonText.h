#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvane::cli {

// Length of the valid UTF-8 sequence that starts at `pos` (1 to 4), or 0 when the byte
// there does not start one (overlong forms, surrogates and code points past U+10FFFF are
// not valid).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// Appends `bytes` as a JSON string in double quotes. Valid UTF-8 is copied; the quote, the
// backslash and control characters are escaped; every byte that is not part of valid UTF-8
// becomes \udcXX, XX being the byte in hex (a lone low surrogate, as Python's
// "surrogateescape" reads and writes it), so the original bytes can be recovered.
void AppendJsonString(std::string& out, std::string_view bytes);

}  // namespace zelvane::cli
