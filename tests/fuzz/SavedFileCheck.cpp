#include "SavedFileCheck.h"

#include <cstring>
#include <map>
#include <regex>
#include <tuple>

#include "FieldText.h"
#include "InstanceLines.h"
#include "LineReader.h"

namespace zelvane::fuzz {

namespace {

// A line of a file, seen the way the loader reads blocks.
struct Token {
    bool field = false;  // a value, footprint, user field or named field line that may change
    int segment = -1;    // for field lines: which part line of which block they follow
    std::string kind;    // "1" value, "2" footprint, "3" user field, "N" + name a named field
    std::string text;    // the whole line, or for a field line what follows its text
    bool closed = true;  // for field lines: the text has its closing quote
};

// What follows the quoted text: after the closing quote, or the whole rest without one.
// The visibility digit of " 0000 C CNN" / " 0001 C CNN" is read as 0.
std::string TailOf(std::string_view line, int kind) {
    std::string_view rest = line.substr(kValuePrefix.size());
    std::size_t q = ClosingQuote(rest);
    std::string tail(q == std::string_view::npos ? rest : rest.substr(q + 1));
    if (kind == 2) {
        std::size_t at = tail.find(" 0001 C CNN");
        std::size_t shown = tail.find(" 0000 C CNN");
        if (at != std::string::npos && (shown == std::string::npos || at < shown))
            tail[at + 4] = '0';
    }
    return tail;
}

// The time stamp of the first unit line after lines[from], before the block's end or a
// further part line: the identity of the component of a part line.
std::string StampAfter(const std::vector<std::string>& lines, std::size_t from) {
    for (std::size_t i = from + 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == kCompEnd || line.starts_with(kPartPrefix)) break;
        if (line.starts_with(kUnitLinePrefix)) return std::string(ParseUnitLine(line).stamp);
    }
    return {};
}

std::vector<Token> Tokens(std::string_view bytes, const std::set<std::string>& edited) {
    std::vector<Token> out;
    bool inBlock = false;
    bool editedRef = false;
    int segment = -1;  // counts component start lines and part lines in blocks
    const std::vector<std::string> lines = SplitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        Token t;
        if (!inBlock) {
            if (line == kCompStart) {
                inBlock = true;
                editedRef = false;
                ++segment;
            }
        } else if (line == kCompEnd) {
            inBlock = false;
        } else if (line.starts_with(kPartPrefix)) {
            editedRef = edited.count(StampAfter(lines, i)) > 0;
            ++segment;
        } else if (int kind = FieldLineKind(line); kind != 0 && editedRef) {
            t.field = true;
            t.segment = segment;
            t.kind = std::to_string(kind);
            t.text = TailOf(line, kind);
            t.closed = ClosingQuote(std::string_view(line).substr(kValuePrefix.size())) !=
                       std::string_view::npos;
            out.push_back(std::move(t));
            continue;
        } else if (auto named = ParseNamedFieldLine(line); named && editedRef) {
            t.field = true;
            t.segment = segment;
            t.kind = "N" + std::string(named->name);
            t.text = line.substr(named->textStart + named->text.size());
            out.push_back(std::move(t));
            continue;
        }
        t.text = line;
        out.push_back(std::move(t));
    }
    return out;
}

// The tail of a named field line the saver added: the text's closing quote, then
// ` H x y 50  0001 C CNN "name"` with x and y single words.
bool IsAddedNamedTail(std::string_view tail, std::string_view name) {
    const std::string end = " 50  0001 C CNN \"" + std::string(name) + "\"";
    if (!tail.starts_with("\" H ") || !tail.ends_with(end) || tail.size() < 4 + end.size())
        return false;
    std::string_view xy = tail.substr(4, tail.size() - 4 - end.size());
    const std::size_t space = xy.find(' ');
    return space != std::string_view::npos && space > 0 && space + 1 < xy.size() &&
           xy.find(' ', space + 1) == std::string_view::npos;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::size_t at = 0;
    LineReader in(
        [&](char* buf, std::size_t size) -> ssize_t {
            std::size_t n = std::min(size, bytes.size() - at);
            std::memcpy(buf, bytes.data() + at, n);
            at += n;
            return static_cast<ssize_t>(n);
        },
        "memory");
    std::vector<std::string> lines;
    while (!in.atEnd()) lines.emplace_back(in.readLine());
    return lines;
}

bool IsFaithfulRewrite(std::string_view original, std::string_view saved,
                       const std::set<std::string>& edited) {
    std::vector<std::string> plainBefore, plainAfter;
    std::map<std::pair<int, std::string>, std::vector<Token>> fieldsBefore;
    std::map<std::pair<int, std::string>, std::vector<std::string>> fieldsAfter;
    for (Token& t : Tokens(original, edited)) {
        if (t.field)
            fieldsBefore[{t.segment, t.kind}].push_back(std::move(t));
        else
            plainBefore.push_back(std::move(t.text));
    }
    for (Token& t : Tokens(saved, edited)) {
        if (t.field)
            fieldsAfter[{t.segment, t.kind}].push_back(std::move(t.text));
        else
            plainAfter.push_back(std::move(t.text));
    }
    if (plainBefore != plainAfter) return false;

    static const std::regex kAddedTail(R"( H [^ ]* [^ ]* 50  000[01] C CNN)");
    for (const auto& [key, tails] : fieldsAfter) {
        auto before = fieldsBefore.find(key);
        if (before != fieldsBefore.end()) {
            // A line without closing quote that took a new text is written whole.
            if (before->second.size() != tails.size()) return false;
            for (std::size_t i = 0; i < tails.size(); ++i) {
                const Token& old = before->second[i];
                if (old.text != tails[i] && (old.closed || !std::regex_match(tails[i], kAddedTail)))
                    return false;
            }
        } else if (tails.size() != 1) {
            return false;
        } else if (key.second[0] == 'N') {
            if (!IsAddedNamedTail(tails.front(), key.second.substr(1))) return false;
        } else if (!std::regex_match(tails.front(), kAddedTail)) {
            return false;
        }
    }
    for (const auto& [key, tails] : fieldsBefore)
        if (!fieldsAfter.count(key)) return false;  // a field line went missing
    return true;
}

}  // namespace zelvane::fuzz
