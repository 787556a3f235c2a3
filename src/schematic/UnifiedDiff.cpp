#include "UnifiedDiff.h"

#include <algorithm>

namespace zelvane {

namespace {

// A stretch of whole lines that differs: old bytes [oldFrom, oldTo) became new bytes
// [newFrom, newTo). Lines here end at LF only, as patch(1) reads them.
struct Span {
    std::size_t oldFrom, oldTo, newFrom, newTo;
};

bool AtLineStart(std::string_view bytes, std::size_t at) {
    return at == 0 || bytes[at - 1] == '\n';
}

// The changes widened to whole lines; changes that share a line are one span. Outside the
// changes the old and the new bytes are the same, so a span grows by the same bytes on
// both sides.
std::vector<Span> Spans(const FilePlan& plan) {
    const std::string_view old(plan.oldBytes);
    const std::string_view now(plan.copy.bytes);
    std::vector<Span> spans;
    auto widenRight = [&](Span& s) {
        if (AtLineStart(old, s.oldTo) && AtLineStart(now, s.newTo)) return;
        const std::size_t lf = old.find('\n', s.oldTo);
        const std::size_t end = lf == std::string_view::npos ? old.size() : lf + 1;
        s.newTo += end - s.oldTo;
        s.oldTo = end;
    };
    for (const LineChange& c : plan.copy.changes) {
        Span s{c.oldAt, c.oldAt + c.oldSize, c.newAt, c.newAt + c.newSize};
        const std::size_t lf =
            s.oldFrom == 0 ? std::string_view::npos : old.rfind('\n', s.oldFrom - 1);
        const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
        if (!spans.empty() && start < spans.back().oldTo) {
            Span& last = spans.back();
            last.oldTo = s.oldTo;
            last.newTo = s.newTo;
            widenRight(last);
            continue;
        }
        s.newFrom -= s.oldFrom - start;
        s.oldFrom = start;
        widenRight(s);
        spans.push_back(s);
    }
    return spans;
}

// Start offsets of the lines of `bytes`, and one more entry for the end.
std::vector<std::size_t> LineStarts(std::string_view bytes) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
         at = bytes.find('\n', at + 1))
        starts.push_back(at + 1);
    if (starts.back() != bytes.size()) starts.push_back(bytes.size());
    return starts;
}

// Appends the lines of `bytes` (whole lines), each after `mark`.
std::size_t AppendLines(std::string& out, char mark, std::string_view bytes) {
    std::size_t count = 0;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        const std::size_t size = lf == std::string_view::npos ? bytes.size() : lf + 1;
        out.push_back(mark);
        out.append(bytes.substr(0, size));
        if (lf == std::string_view::npos) out.append("\n\\ No newline at end of file\n");
        bytes.remove_prefix(size);
        ++count;
    }
    return count;
}

}  // namespace

std::string FormatUnifiedDiff(const FilePlan& plan, int context) {
    if (plan.copy.changes.empty()) return {};
    const std::string_view old(plan.oldBytes);
    const std::string_view now(plan.copy.bytes);
    const std::vector<std::size_t> starts = LineStarts(old);
    const std::size_t lines = starts.size() - 1;
    // The number (from 1) of the line that starts at `at`, or lines + 1 at the end.
    auto lineAt = [&](std::size_t at) {
        return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), at) -
                                        starts.begin()) +
               1;
    };
    const std::size_t ctx = static_cast<std::size_t>(std::max(context, 0));

    std::string out = "--- " + plan.fileName + "\n+++ " + plan.fileName + "\n";
    const std::vector<Span> spans = Spans(plan);
    long delta = 0;  // new line number minus old line number before the current hunk
    for (std::size_t r = 0; r < spans.size();) {
        // The spans of one hunk: those less than 2 * context lines apart.
        std::size_t e = r + 1;
        while (e < spans.size() && lineAt(spans[e].oldFrom) - lineAt(spans[e - 1].oldTo) <= 2 * ctx)
            ++e;
        const std::size_t first = lineAt(spans[r].oldFrom);
        const std::size_t from = first > ctx ? first - ctx : 1;
        const std::size_t to = std::min(lines + 1, lineAt(spans[e - 1].oldTo) + ctx);
        auto oldLines = [&](std::size_t a, std::size_t b) {  // lines a to b - 1
            return old.substr(starts[a - 1], starts[b - 1] - starts[a - 1]);
        };
        std::string body;
        std::size_t oldCount = 0, newCount = 0;
        std::size_t line = from;
        for (std::size_t k = r; k < e; ++k) {
            const Span& s = spans[k];
            const std::size_t common = AppendLines(body, ' ', oldLines(line, lineAt(s.oldFrom)));
            oldCount += common;
            newCount += common;
            const std::size_t removed =
                AppendLines(body, '-', old.substr(s.oldFrom, s.oldTo - s.oldFrom));
            const std::size_t added =
                AppendLines(body, '+', now.substr(s.newFrom, s.newTo - s.newFrom));
            oldCount += removed;
            newCount += added;
            line = lineAt(s.oldTo);
        }
        const std::size_t common = AppendLines(body, ' ', oldLines(line, std::max(line, to)));
        oldCount += common;
        newCount += common;

        const long newFrom = static_cast<long>(from) + delta;
        auto range = [](long start, std::size_t count) {
            if (count == 0) --start;
            return std::to_string(start) + "," + std::to_string(count);
        };
        out += "@@ -" + range(static_cast<long>(from), oldCount) + " +" + range(newFrom, newCount) +
               " @@\n" + body;
        delta += static_cast<long>(newCount) - static_cast<long>(oldCount);
        r = e;
    }
    return out;
}

}  // namespace zelvane
