/*
 * Cuts texts out of schematic lines without copying: the views returned point into the caller's
 * line and last only as long as its bytes.
 */
#include "FieldText.h"

namespace zelvane {

std::size_t ClosingQuote(std::string_view rest) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\\') {
            // In a\"b" the backslash at 1 skips the quote at 2, so the result is 4.
            ++i;  // the escaped character, whatever it is
        } else if (rest[i] == '"') {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string_view FieldText(std::string_view rest) {
    std::size_t q = ClosingQuote(rest);
    return q == std::string_view::npos ? rest : rest.substr(0, q);
}

int FieldLineKind(std::string_view line) {
    if (line.starts_with(kValuePrefix)) return 1;
    if (line.starts_with(kFootprintPrefix)) return 2;
    if (line.starts_with(kUserFieldPrefix)) return 3;
    return 0;
}

std::string_view PartLineReference(std::string_view line) {
    // The line must be at least as long as the prefix, or substr throws. "L Device:R R1" leaves
    // "Device:R R1", which splits into "Device:R" and "R1".
    std::string_view rest = line.substr(kPartPrefix.size());
    std::size_t sp = rest.find(' ');
    return sp == std::string_view::npos ? rest : rest.substr(sp + 1);
}

std::string_view PartLineName(std::string_view line) {
    std::string_view rest = line.substr(kPartPrefix.size());
    std::size_t sp = rest.find(' ');
    return sp == std::string_view::npos ? std::string_view{} : rest.substr(0, sp);
}

bool IsAnnotated(std::string_view reference) {
    return !reference.empty() && reference.find('?') == std::string_view::npos;
}

}  // namespace zelvane
