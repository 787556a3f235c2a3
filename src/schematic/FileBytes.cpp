/*
 * Splits a text into lines in one pass and records offset and length for those whose first byte is
 * wanted.
 */
#include "FileBytes.h"

#include <array>

#include "LineReader.h"

namespace zelvane {

std::vector<LineSpan> IndexLines(std::string_view text, std::string_view starts) {
    std::array<bool, 256> wanted{};
    for (char c : starts) wanted[static_cast<unsigned char>(c)] = true;
    std::vector<LineSpan> lines;
    const char* const base = text.data();
    const char* const end = base + text.size();
    for (const char* at = base; at < end;) {
        const char* lineEnd = LineReader::FindLineEnd(at, end);
        // The first line is kept whatever it starts with; an empty later line has no first byte to
        // test and is dropped.
        if (at == base || (at < lineEnd && wanted[static_cast<unsigned char>(*at)]))
            lines.push_back(
                {static_cast<std::uint32_t>(at - base), static_cast<std::uint32_t>(lineEnd - at)});
        at = lineEnd;
        // Steps over one line end, taking "\r\n" as a single one.
        if (at < end && *at++ == '\r' && at < end && *at == '\n') ++at;
    }
    return lines;
}

}  // namespace zelvane
