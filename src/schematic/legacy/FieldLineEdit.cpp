/*
 * Edits the text of legacy schematic field lines in place of a full parse: lines are cut at fixed
 * prefixes and at the quote ClosingQuote finds, and the rest is copied untouched.
 */
#include "FieldLineEdit.h"

#include "FieldText.h"

namespace zelvane {

namespace {
constexpr std::size_t kPrefixSize = kValuePrefix.size();  // `F n "`, the same for 1 to 3
constexpr std::string_view kShownFlags = " 0000 C CNN";
}  // namespace

std::string RebuildFieldLine(std::string_view line, std::string_view text) {
    // The line must hold at least the prefix, since substr throws on a shorter one. With text
    // `22k`, `F 1 "10k" H 0` has its quote at 3 and keeps ` H 0`.
    std::string_view rest = line.substr(kPrefixSize);
    std::size_t q = ClosingQuote(rest);
    std::string_view tail = q == std::string_view::npos ? rest : rest.substr(q + 1);
    std::string out;
    out.reserve(kPrefixSize + text.size() + 1 + tail.size());
    out.append(line.substr(0, kPrefixSize));
    out.append(text);
    out.push_back('"');
    out.append(tail);
    return out;
}

bool FieldLineTextEmpty(std::string_view line) {
    return ClosingQuote(line.substr(kPrefixSize)) == 0;
}

void HideField(std::string& line, std::size_t from) {
    std::size_t at = line.find(kShownFlags, from);
    // Offset 4 is the last of the four digits, after the leading space.
    if (at != std::string::npos) line[at + 4] = '1';
}

int FieldLineNumber(std::string_view line) {
    if (!line.starts_with("F ")) return -1;
    int number = 0;
    std::size_t i = 2;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        // Tested before multiplying, so the number stays at or below 1000009 and cannot overflow.
        if (number > 100000) return -1;
        number = number * 10 + (line[i] - '0');
    }
    if (i == 2 || i == line.size() || line[i] != ' ') return -1;
    return number;
}

std::string NewFieldLine(int number, std::string_view text, std::string_view x,
                         std::string_view y) {
    std::string out = "F " + std::to_string(number) + " \"";
    out.append(text);
    out.append("\" H ");
    out.append(x);
    out.push_back(' ');
    out.append(y);
    out.append(" 50  0001 C CNN");
    return out;
}

}  // namespace zelvane
