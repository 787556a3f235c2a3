/*
 * Splits both texts into line views, aligns them into one list of equal, delete and insert steps,
 * and prints the changed stretches of that list as hunks. The views and the step indexes refer to
 * the caller's texts, so no line is copied until it is appended to the output.
 */
#include "LineDiff.h"

#include <algorithm>
#include <vector>

namespace zelvane::cli {

namespace {

constexpr std::size_t kContext = 3;
constexpr std::size_t kLookAhead = 8;

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        // The LF stays in the view, so a last line without one differs from the same line with
        // one.
        const std::size_t len = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(0, len));
        text.remove_prefix(len);
    }
    return lines;
}

enum class Op { Equal, Delete, Insert };

struct Step {
    Op op;
    std::size_t oldLine;  // index in the old lines (Equal, Delete)
    std::size_t newLine;  // index in the new lines (Equal, Insert)
};

// Walks both lists once with `i` and `j` as the next unread lines. Each turn of the main loop
// consumes at least one line, so it ends when either list runs out.
std::vector<Step> Align(const std::vector<std::string_view>& a,
                        const std::vector<std::string_view>& b) {
    std::vector<Step> steps;
    std::size_t i = 0, j = 0;
    auto skip = [&](Op op, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            steps.push_back({op, i, j});
            (op == Op::Delete ? i : j)++;
        }
    };
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            steps.push_back({Op::Equal, i++, j++});
            continue;
        }
        // Looks for the current old line among the next new lines; `k` ends as the number of new
        // lines to insert before the match. With old "x" and new "n", "x", `k` stays 1: one
        // insert, and the next turn pairs the two "x". Insertions are tried first, so they win
        // when both searches would succeed.
        std::size_t k = 1;
        while (k <= kLookAhead && j + k < b.size() && b[j + k] != a[i]) ++k;
        if (k <= kLookAhead && j + k < b.size()) {
            skip(Op::Insert, k);
            continue;
        }
        k = 1;
        while (k <= kLookAhead && i + k < a.size() && a[i + k] != b[j]) ++k;
        if (k <= kLookAhead && i + k < a.size()) {
            skip(Op::Delete, k);
            continue;
        }
        // Neither line turns up within the look-ahead, so the pair is taken as one line replaced
        // by another.
        skip(Op::Delete, 1);
        skip(Op::Insert, 1);
    }
    // The loop stops with at least one list used up, so at most one of these two calls adds steps.
    skip(Op::Delete, a.size() - i);
    skip(Op::Insert, b.size() - j);
    // Within each run of changes the removed lines come first, as diff prints them.
    for (auto run = steps.begin(); run != steps.end();) {
        auto end =
            std::find_if(run, steps.end(), [](const Step& st) { return st.op == Op::Equal; });
        // Stable, so the lines on each side keep their file order: delete, insert, delete, insert
        // becomes two deletes and then two inserts. When `run` is at an equal step the range is
        // empty, and the next line moves past it.
        std::stable_partition(run, end, [](const Step& st) { return st.op == Op::Delete; });
        run = end == steps.end() ? end : end + 1;
    }
    return steps;
}

void AppendLine(std::string& out, char prefix, std::string_view line) {
    out += prefix;
    out.append(line);
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

// `start` is the number of lines before the hunk: 4 with count 3 gives "5,3", and 4 with count 0
// gives "4,0".
std::string Range(std::size_t start, std::size_t count) {
    // A hunk that covers no line names the line before it.
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(std::string_view name, std::string_view oldText, std::string_view newText) {
    if (oldText == newText) return {};
    const std::vector<std::string_view> a = SplitLines(oldText);
    const std::vector<std::string_view> b = SplitLines(newText);
    const std::vector<Step> steps = Align(a, b);

    std::string out = "--- " + std::string(name) + "\n+++ " + std::string(name) + "\n";
    std::size_t s = 0;
    std::size_t counted = 0, oldStart = 0, newStart = 0;  // lines before steps[counted]
    while (s < steps.size()) {
        if (steps[s].op == Op::Equal) {
            ++s;
            continue;
        }
        // A hunk: from kContext equal steps before this change to kContext after the last
        // change that is at most 2 * kContext equal steps from the one before.
        const std::size_t first = s >= kContext ? s - kContext : 0;
        std::size_t last = s;  // last changed step
        // The bound moves along with `last`. After a change at step 10, one at step 17 (six equal
        // steps between) joins the hunk; one at 18 does not. The first hunk then ends before step
        // 14 and the next starts at 15, so hunks never overlap.
        for (std::size_t t = s + 1; t < steps.size() && t <= last + 2 * kContext + 1; ++t)
            if (steps[t].op != Op::Equal) last = t;
        const std::size_t end = std::min(steps.size(), last + kContext + 1);

        // `counted` only moves forward across hunks, so each step is counted at most once here. It
        // stops at `first`, which leaves the two starts as the numbers of old and new lines before
        // the hunk.
        for (; counted < first; ++counted) {
            if (steps[counted].op != Op::Insert) ++oldStart;
            if (steps[counted].op != Op::Delete) ++newStart;
        }
        std::size_t oldCount = 0, newCount = 0;
        for (std::size_t t = first; t < end; ++t) {
            if (steps[t].op != Op::Insert) ++oldCount;
            if (steps[t].op != Op::Delete) ++newCount;
        }
        out += "@@ -" + Range(oldStart, oldCount) + " +" + Range(newStart, newCount) + " @@\n";
        for (std::size_t t = first; t < end; ++t) {
            const Step& st = steps[t];
            if (st.op == Op::Equal) AppendLine(out, ' ', a[st.oldLine]);
            if (st.op == Op::Delete) AppendLine(out, '-', a[st.oldLine]);
            if (st.op == Op::Insert) AppendLine(out, '+', b[st.newLine]);
        }
        // Steps from the last change up to `end` are equal ones already printed as context, so the
        // search resumes after them.
        s = end;
    }
    return out;
}

}  // namespace zelvane::cli
