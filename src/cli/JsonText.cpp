/*
 * Writes arbitrary bytes as a JSON string in one pass. At each position outside the escaped
 * characters, the UTF-8 check decides whether a whole sequence is copied or a single byte is
 * escaped.
 */
#include "JsonText.h"

namespace zelvane::cli {

namespace {

bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

void AppendEscape(std::string& out, const char* prefix, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += prefix;
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

}  // namespace

// Reads the byte at `pos` unchecked, so `pos` must lie below the text's size.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char c = at(0);
    if (c < 0x80) return 1;
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // This must come before the reads of later bytes; a sequence cut off by the end of the text
    // counts as invalid.
    if (pos + len > text.size()) return 0;
    if (at(1) < lo || at(1) > hi) return 0;
    for (std::size_t i = 2; i < len; ++i)
        if (!Continuation(at(i))) return 0;
    return len;
}

void AppendJsonString(std::string& out, std::string_view bytes) {
    out += '"';
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscape(out, "\\u00", c);
            ++i;
        } else if (const std::size_t len = Utf8SequenceLength(bytes, i)) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            AppendEscape(out, "\\udc", c);
            ++i;
        }
    }
    out += '"';
}

}  // namespace zelvane::cli
