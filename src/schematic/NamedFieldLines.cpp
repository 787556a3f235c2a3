/*
 * Carries a component's current text for a named field over into that field's line. The name read
 * from the line is looked up in FieldNames, and the index found there leads to the component's
 * text. The result is a string of its own, so it does not depend on the line passed in.
 */
#include "NamedFieldLines.h"

#include <algorithm>
#include <optional>

#include "FieldLineEdit.h"
#include "FieldText.h"

namespace zelvane {

namespace {

constexpr int kFirstNamedField = 4;

// True when `text` written between quotes reads back as itself.
bool Storable(std::string_view text) {
    // Adds the closing quote and checks that it is the one that ends the value. With ab"c the
    // value would end at 2 instead of 4, so the text is refused.
    return text.find_first_of("\r\n") == std::string_view::npos &&
           ClosingQuote(std::string(text) + '"') == text.size();
}

// The x and y of the block's position line "P x y"; "0" "0" without one.
std::pair<std::string, std::string> Position(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!line.starts_with("P ")) continue;
        std::string_view rest(line);
        rest.remove_prefix(2);
        auto word = [&rest] {
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            const std::size_t end = std::min(rest.find(' '), rest.size());
            std::string w(rest.substr(0, end));
            rest.remove_prefix(end);
            return w;
        };
        std::string x = word();
        std::string y = word();
        return {x, y};
    }
    return {"0", "0"};
}

bool NamesField(const std::vector<std::string>& lines, std::string_view name) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        std::optional<NamedFieldLine> field = ParseNamedFieldLine(line);
        return field && field->name == name;
    });
}

}  // namespace

std::string RebuildNamedFieldLine(std::string_view line, const TKComponent& comp,
                                  const FieldNames& names) {
    std::optional<NamedFieldLine> field = ParseNamedFieldLine(line);
    if (!field) return std::string(line);
    std::optional<std::uint32_t> index = names.find(field->name);
    const std::string* text = index ? FindNamedField(comp, *index) : nullptr;
    // The null test has to come first, as the other two read the text.
    if (!text || *text == field->text || !Storable(*text)) return std::string(line);
    std::string out(line.substr(0, field->textStart));
    out.append(*text);
    // The tail starts behind the old text, whatever the new length: in F 4 "10k" the text starts
    // at 5, so the tail is taken from 8, the closing quote.
    out.append(line.substr(field->textStart + field->text.size()));
    return out;
}

}  // namespace zelvane
