/*
 * Splits text into lines and rebuilds a new text from an old one and its unified diff.
 * ApplyUnifiedDiff cuts both inputs with LfLines and walks the diff once, with pos as its cursor
 * in the old lines. Hunk headers copy the untouched lines before the hunk, context and removed
 * lines advance the cursor, and added lines go straight to the output. LineTexts works on its own.
 */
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
        // Skipping the LF makes the pair end one line: "a\r\nb" gives "a" and "b", with no empty
        // line between.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A final line end adds no empty line: "a\n" gives just "a".
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

namespace {

// The lines of `bytes`, each with its LF (the last one may have none).
std::vector<std::string> LfLines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        const std::size_t size = lf == std::string_view::npos ? bytes.size() : lf + 1;
        lines.emplace_back(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
    return lines;
}

}  // namespace

std::string ApplyUnifiedDiff(std::string_view oldBytes, std::string_view diff) {
    const std::vector<std::string> old = LfLines(oldBytes);
    std::vector<std::string> out;
    std::size_t pos = 0;  // next old line, from 0
    bool inHunk = false;
    char previous = 0;         // the mark of the line before
    bool previousCut = false;  // it was an old line without LF
    for (const std::string& diffLine : LfLines(diff)) {
        if (!diffLine.ends_with('\n')) throw std::runtime_error("diff line without LF");
        const std::string_view line(diffLine);
        if (previousCut && line != "\\ No newline at end of file\n")
            throw std::runtime_error("no \"No newline\" after the last line");
        // File headers count only before the first hunk, since inside one a removed line "-- x"
        // also reads "--- x".
        if (!inHunk && (line.starts_with("--- ") || line.starts_with("+++ "))) continue;
        if (line.starts_with("@@ ")) {
            long a = 0, b = 0, c = 0, d = 0;
            if (std::sscanf(diffLine.c_str(), "@@ -%ld,%ld +%ld,%ld @@", &a, &b, &c, &d) != 4)
                throw std::runtime_error("bad hunk header: " + diffLine);
            // A hunk without old lines names the line it follows: -5,0 copies five lines first,
            // -5,2 only four. A negative result wraps to a huge value and fails the range check
            // below.
            const std::size_t first = static_cast<std::size_t>(b == 0 ? a : a - 1);
            if (first < pos || first > old.size()) throw std::runtime_error("hunk out of order");
            out.insert(out.end(), old.begin() + static_cast<long>(pos),
                       old.begin() + static_cast<long>(first));
            pos = first;
            // out now holds every new line before the hunk, so +5,2 needs four lines there and
            // +5,0 needs five.
            if (static_cast<long>(out.size()) != (d == 0 ? c : c - 1))
                throw std::runtime_error("wrong new line number: " + diffLine);
            inHunk = true;
            previous = 0;
            continue;
        }
        if (!inHunk || line.size() < 2) throw std::runtime_error("stray line: " + diffLine);
        if (line == "\\ No newline at end of file\n") {
            // An added line was stored with the diff's LF, which comes off here. A context line
            // was copied from the old bytes and already lacks it.
            if (previous == '+')
                out.back().pop_back();
            else if (!previousCut)
                throw std::runtime_error("\"No newline\" after a line that has one");
            previous = 0;
            previousCut = false;
            continue;
        }
        const std::string text(line.substr(1));
        previous = line[0];
        if (line[0] == '+') {
            out.push_back(text);
        } else if (line[0] == ' ' || line[0] == '-') {
            // The file's last line may lack the LF that the diff line has.
            if (pos >= old.size() || (old[pos] != text && old[pos] + "\n" != text))
                throw std::runtime_error("line " + std::to_string(pos + 1) + " differs: " + text);
            // Old "b" against "b\n" in the diff sets this, and the next diff line must then be the
            // marker.
            previousCut = old[pos] != text;
            if (line[0] == ' ') out.push_back(old[pos]);
            ++pos;
        } else {
            throw std::runtime_error("stray line: " + diffLine);
        }
    }
    if (previousCut) throw std::runtime_error("no \"No newline\" after the last line");
    // Lines after the last hunk are kept, so an empty diff returns the old bytes unchanged.
    out.insert(out.end(), old.begin() + static_cast<long>(pos), old.end());
    std::string bytes;
    for (const std::string& l : out) bytes += l;
    return bytes;
}

}  // namespace zelvane::test
