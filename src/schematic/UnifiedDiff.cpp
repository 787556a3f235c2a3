#include "UnifiedDiff.h"

#include <algorithm>

namespace zelvane {

namespace {

// Start offsets of the lines of `bytes` (LF, CR LF or a lone CR end a line), and one more
// entry for the end.
std::vector<std::size_t> LineStarts(std::string_view bytes) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        if (bytes[i] == '\n' || bytes[i] == '\r') starts.push_back(i + 1);
    }
    if (starts.back() != bytes.size()) starts.push_back(bytes.size());
    return starts;
}

void AppendLine(std::string& out, char mark, std::string_view line) {
    out.push_back(mark);
    std::size_t text = line.size();
    if (text > 0 && line[text - 1] == '\n') --text;
    if (text > 0 && line[text - 1] == '\r') --text;
    out.append(line.substr(0, text));
    out.push_back('\n');
    if (text == line.size()) out.append("\\ No newline at end of file\n");
}

// Changes on adjacent old lines: old lines first..last are removed, new lines added.
struct Run {
    std::size_t first, last;  // old line numbers; last = first - 1 when only lines are added
    std::size_t begin, end;   // the changes, as indices into plan.copy.changes
};

std::vector<Run> Runs(const std::vector<LineChange>& changes) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const LineChange& c = changes[i];
        const std::size_t first = c.inserted ? c.line + 1 : c.line;
        const std::size_t last = c.line;
        if (!runs.empty() && first == runs.back().last + 1) {
            runs.back().last = last;
            runs.back().end = i + 1;
        } else {
            runs.push_back({first, last, i, i + 1});
        }
    }
    return runs;
}

}  // namespace

std::string FormatUnifiedDiff(const FilePlan& plan, int context) {
    const std::vector<LineChange>& changes = plan.copy.changes;
    if (changes.empty()) return {};
    const std::string_view old(plan.oldBytes);
    const std::vector<std::size_t> starts = LineStarts(old);
    const std::size_t lines = starts.size() - 1;
    auto oldLine = [&](std::size_t n) {
        return old.substr(starts[n - 1], starts[n] - starts[n - 1]);
    };
    const std::size_t ctx = static_cast<std::size_t>(std::max(context, 0));

    std::string out = "--- " + plan.fileName + "\n+++ " + plan.fileName + "\n";
    const std::vector<Run> runs = Runs(changes);
    long delta = 0;  // new line number minus old line number before the current hunk
    for (std::size_t r = 0; r < runs.size();) {
        // The runs of one hunk: those less than 2 * context lines apart.
        std::size_t e = r + 1;
        while (e < runs.size() && runs[e].first - 1 - runs[e - 1].last <= 2 * ctx) ++e;
        const std::size_t from = runs[r].first > ctx ? runs[r].first - ctx : 1;
        const std::size_t to = std::min(lines, runs[e - 1].last + ctx);
        std::string body;
        std::size_t oldCount = 0, newCount = 0, added = 0;
        std::size_t i = from, k = r;
        while (i <= to || k < e) {
            if (k < e && runs[k].first == i) {
                for (std::size_t n = runs[k].first; n <= runs[k].last; ++n, ++oldCount)
                    AppendLine(body, '-', oldLine(n));
                for (std::size_t c = runs[k].begin; c < runs[k].end; ++c, ++newCount) {
                    AppendLine(body, '+', plan.newLine(changes[c]));
                    if (changes[c].inserted) ++added;
                }
                i = runs[k].last + 1;
                ++k;
            } else {
                AppendLine(body, ' ', oldLine(i));
                ++oldCount;
                ++newCount;
                ++i;
            }
        }
        const long newFrom = static_cast<long>(from) + delta;
        auto range = [](long start, std::size_t count) {
            if (count == 0) --start;
            return std::to_string(start) + "," + std::to_string(count);
        };
        out += "@@ -" + range(static_cast<long>(from), oldCount) + " +" + range(newFrom, newCount) +
               " @@\n" + body;
        delta += static_cast<long>(added);
        r = e;
    }
    return out;
}

}  // namespace zelvane
