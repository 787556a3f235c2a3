/*
 * Recognises and takes apart the lines of a legacy schematic without copying them. The views
 * returned point into the caller's line, so they last only as long as its bytes do. ClosingQuote
 * is the shared rule for where a quoted text ends, used for field texts and for field names alike.
 */
#include "FieldText.h"

#include "ByteSearch.h"

namespace zelvane {

namespace {
constexpr std::string_view kHeaderStem = "EESchema Schematic File Version ";
constexpr std::size_t kMaxFieldDigits = 6;

// The first '"' or '\\' in [from, to), or `to` when there is none.
const char* FindQuoteOrBackslash(const char* from, const char* to) {
    return FindEitherByte(from, to, '"', '\\');
}
}  // namespace

bool IsHeaderLine(std::string_view line) {
    if (!line.starts_with(kHeaderStem)) return false;
    std::string_view rest = line.substr(kHeaderStem.size());
    if (rest.empty() || rest[0] < '1' || rest[0] > '4') return false;
    // The digit must stand alone: `2` and `2 date` pass, `25` does not.
    return rest.size() == 1 || rest[1] == ' ';
}

std::optional<NamedFieldLine> ParseNamedFieldLine(std::string_view line) {
    if (!line.starts_with("F ")) return std::nullopt;
    std::size_t i = 2;
    int number = 0;
    // Stops after six digits, which keeps the number within int; a seventh digit is left over and
    // fails the test for a space and quote below.
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - 2 < kMaxFieldDigits)
        number = number * 10 + (line[i++] - '0');
    if (i == 2 || number < 4 || line.substr(i, 2) != " \"") return std::nullopt;
    NamedFieldLine out;
    out.number = number;
    out.textStart = i + 2;
    std::string_view rest = line.substr(out.textStart);
    const std::size_t textEnd = ClosingQuote(rest);
    if (textEnd == std::string_view::npos) return std::nullopt;
    out.text = rest.substr(0, textEnd);
    rest.remove_prefix(textEnd + 1);
    // A plain search is enough here, as the field's text and its closing quote are already behind;
    // only the name itself can hold escapes.
    const std::size_t nameStart = rest.find('"');
    if (nameStart == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(nameStart + 1);
    const std::size_t nameEnd = ClosingQuote(rest);
    if (nameEnd == std::string_view::npos || nameEnd == 0) return std::nullopt;
    out.name = rest.substr(0, nameEnd);
    return out;
}

std::size_t ClosingQuote(std::string_view rest) {
    const char* const begin = rest.data();
    const char* const end = begin + rest.size();
    for (const char* at = FindQuoteOrBackslash(begin, end); at != end;) {
        if (*at == '"') return static_cast<std::size_t>(at - begin);
        // With at most one byte after the backslash, that byte is escaped and nothing can follow
        // to close the text. It also keeps at + 2 inside the range. In `a\"b"` the search resumes
        // at 3 and returns 4.
        if (end - at <= 2) break;
        at = FindQuoteOrBackslash(at + 2, end);  // past the backslash and the byte it escapes
    }
    return std::string_view::npos;
}

std::string_view FieldText(std::string_view rest) {
    std::size_t q = ClosingQuote(rest);
    return q == std::string_view::npos ? rest : rest.substr(0, q);
}

int FieldLineKind(std::string_view line) {
    // The prefix includes the opening quote, so `F 10 "` is not taken for field 1.
    if (line.starts_with(kValuePrefix)) return 1;
    if (line.starts_with(kFootprintPrefix)) return 2;
    if (line.starts_with(kUserFieldPrefix)) return 3;
    return 0;
}

std::string_view PartLineReference(std::string_view line) {
    // The line must start with the prefix, which is not tested here. `L R R5` gives R5, and so
    // does `L R5`, for which PartLineName is empty.
    std::string_view rest = line.substr(kPartPrefix.size());
    std::size_t sp = rest.find(' ');
    return sp == std::string_view::npos ? rest : rest.substr(sp + 1);
}

std::string_view PartLineName(std::string_view line) {
    std::string_view rest = line.substr(kPartPrefix.size());
    std::size_t sp = rest.find(' ');
    return sp == std::string_view::npos ? std::string_view{} : rest.substr(0, sp);
}

bool FitsBetweenQuotes(std::string_view text) {
    auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (lineEnd(c) || c == '"') return false;
        // Steps over the escaped byte, so `\"` passes while a lone backslash at the end fails.
        if (c == '\\' && (++i == text.size() || lineEnd(text[i]))) return false;
    }
    return true;
}

}  // namespace zelvane
