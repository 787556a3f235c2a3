#include "ApplyDiff.h"

#include <cstdio>
#include <stdexcept>

namespace zelvane::test {

std::vector<std::string> LineTexts(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::vector<std::string> ApplyUnifiedDiff(const std::vector<std::string>& old,
                                          std::string_view diff) {
    std::vector<std::string> out;
    std::size_t pos = 0;  // next old line, from 0
    std::size_t at = 0;
    bool inHunk = false;
    while (at < diff.size()) {
        std::size_t nl = diff.find('\n', at);
        if (nl == std::string_view::npos) throw std::runtime_error("diff line without LF");
        const std::string_view line = diff.substr(at, nl - at);
        at = nl + 1;
        if (!inHunk && (line.starts_with("--- ") || line.starts_with("+++ "))) continue;
        if (line.starts_with("@@ ")) {
            long a = 0, b = 0, c = 0, d = 0;
            if (std::sscanf(std::string(line).c_str(), "@@ -%ld,%ld +%ld,%ld @@", &a, &b, &c, &d) !=
                4)
                throw std::runtime_error("bad hunk header: " + std::string(line));
            const std::size_t first = static_cast<std::size_t>(b == 0 ? a : a - 1);
            if (first < pos || first > old.size()) throw std::runtime_error("hunk out of order");
            out.insert(out.end(), old.begin() + static_cast<long>(pos),
                       old.begin() + static_cast<long>(first));
            pos = first;
            if (static_cast<long>(out.size()) != (d == 0 ? c : c - 1))
                throw std::runtime_error("wrong new line number: " + std::string(line));
            inHunk = true;
            continue;
        }
        if (!inHunk || line.empty()) throw std::runtime_error("stray line: " + std::string(line));
        const std::string text(line.substr(1));
        if (line[0] == '+') {
            out.push_back(text);
        } else if (line[0] == ' ' || line[0] == '-') {
            if (pos >= old.size() || old[pos] != text)
                throw std::runtime_error("line " + std::to_string(pos + 1) + " differs: " + text);
            if (line[0] == ' ') out.push_back(text);
            ++pos;
        } else if (line[0] != '\\') {
            throw std::runtime_error("stray line: " + std::string(line));
        }
    }
    out.insert(out.end(), old.begin() + static_cast<long>(pos), old.end());
    return out;
}

}  // namespace zelvane::test
