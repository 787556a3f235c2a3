#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "Stopwatch.h"

namespace zelvane::bench {

// Figures by measurement (rows, in the order first named) and by problem size (columns),
// printed as a Markdown table with a target column.
class ResultTable {
  public:
    explicit ResultTable(std::vector<std::string> columns) : columns_(std::move(columns)) {}

    void set(const std::string& row, std::size_t column, std::string figure,
             const std::string& target = {});
    void print(std::ostream& os) const;

    // "12.3 ms", "1.23 s"; "123 MiB"; "1.85×".
    static std::string millis(double seconds);
    // Wall time with processor time beside it: "12.3 ms (CPU 11.9 ms)".
    static std::string millis(const Timing& t);
    // The ratio of both: "1.85× (CPU 1.62×)".
    static std::string ratio(const Timing& a, const Timing& b);
    static std::string mebibytes(double bytes);
    static std::string ratio(double r);
    // A count with thousands separators: "1,234,567".
    static std::string count(long n);
    // `amount` per 1,000 of `components`, with `unit`: "8.5", "812", "2245 KiB".
    static std::string perThousand(double amount, std::size_t components,
                                   const std::string& unit = {});

  private:
    struct Row {
        std::string name;
        std::string target;
        std::vector<std::string> figures;
    };
    std::vector<std::string> columns_;
    std::vector<Row> rows_;
};

}  // namespace zelvane::bench
