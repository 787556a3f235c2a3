/*
 * Helpers for table text: a UTF-8 check, a conversion from the Western single-byte encoding and a
 * trim of blanks. The check and the conversion read the text once from front to back.
 */
#include "TableEncoding.h"

#include <array>
#include <cstdint>

#include "JsonText.h"

namespace zelvane::cli {

namespace {

// Windows-1252 at 0x80 to 0x9F; 0 where it has no character (the byte then stands for the
// control character of Latin-1 with its own value).
constexpr std::array<std::uint16_t, 32> kWindows1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, so `c` must not exceed 0xFFFF; the table and the single bytes stay
// below that. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = Utf8SequenceLength(text, pos);
        // Zero would also leave `pos` where it is, so the loop could not go on.
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        // A plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table range.
        const auto byte = static_cast<unsigned char>(ch);
        std::uint32_t c = byte;
        // Byte 0x80 becomes U+20AC, while 0x81 has a 0 entry and stays U+0081.
        if (byte >= 0x80 && byte < 0xA0 && kWindows1252[byte - 0x80] != 0)
            c = kWindows1252[byte - 0x80];
        AppendUtf8(out, c);
    }
    return out;
}

// The result is a view into the caller's bytes, and empty when the text is all blanks.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace zelvane::cli
