/*
 * Collects finished texts into named rows and prints them as a Markdown table. The static helpers
 * turn raw numbers into those texts, so set() and print() never see a number and a cell can mix
 * units freely.
 */
#include "ResultTable.h"

#include <algorithm>
#include <cstdio>

namespace zelvane::bench {

void ResultTable::set(const std::string& row, std::size_t column, std::string figure,
                      const std::string& target) {
    // The row name is the key, so runs for different columns share a row only when their labels
    // match exactly.
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.name == row; });
    if (it == rows_.end()) {
        // A new row gets an empty cell for every column at once; print() shows those never filled
        // as a dash.
        rows_.push_back({row, target, std::vector<std::string>(columns_.size())});
        it = rows_.end() - 1;
    }
    // An empty target keeps the one set earlier; a column out of range leaves the figures as they
    // are.
    if (!target.empty()) it->target = target;
    if (column < it->figures.size()) it->figures[column] = std::move(figure);
}

void ResultTable::print(std::ostream& os) const {
    os << "| measurement |";
    for (const std::string& c : columns_) os << ' ' << c << " |";
    os << " target |\n|---|";
    for (std::size_t i = 0; i < columns_.size(); ++i) os << "---:|";
    os << "---|\n";
    for (const Row& r : rows_) {
        os << "| " << r.name << " |";
        for (const std::string& f : r.figures) os << ' ' << (f.empty() ? "–" : f) << " |";
        os << ' ' << r.target << " |\n";
    }
}

std::string ResultTable::millis(double seconds) {
    char buf[32];
    const double ms = seconds * 1000.0;
    // The unit and precision follow the unrounded value, so 99.96 ms still takes the one-decimal
    // branch and prints as "100.0 ms".
    if (ms >= 10000.0)
        std::snprintf(buf, sizeof buf, "%.2f s", seconds);
    else if (ms >= 100.0)
        std::snprintf(buf, sizeof buf, "%.0f ms", ms);
    else if (ms >= 1.0)
        std::snprintf(buf, sizeof buf, "%.1f ms", ms);
    else
        std::snprintf(buf, sizeof buf, "%.3f ms", ms);
    return buf;
}

std::string ResultTable::millis(const Timing& t) {
    return millis(t.wall) + " (CPU " + millis(t.cpu) + ")";
}

std::string ResultTable::ratio(const Timing& a, const Timing& b) {
    return ratio(a.wall / b.wall) + " (CPU " + ratio(a.cpu / b.cpu) + ")";
}

std::string ResultTable::mebibytes(double bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MiB", bytes / (1024.0 * 1024.0));
    return buf;
}

std::string ResultTable::ratio(double r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f×", r);
    return buf;
}

std::string ResultTable::count(long n) {
    // The sign is split off so that the grouping below counts digits only.
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is left: 1234567 gets one at i = 1
        // (six left) and i = 4 (three left). The i > 0 test keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string ResultTable::perThousand(double amount, std::size_t components,
                                     const std::string& unit) {
    char buf[32];
    // An amount of 17 over 2,000 components gives 8.5; 1,624 gives 812, printed without decimals.
    const double value = amount * 1000.0 / static_cast<double>(components);
    std::snprintf(buf, sizeof buf, value >= 100.0 ? "%.0f" : "%.1f", value);
    return unit.empty() ? buf : std::string(buf) + " " + unit;
}

}  // namespace zelvane::bench
