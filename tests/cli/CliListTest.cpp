// zelvane-cli list, run as a process, against the table's own result.
#include <gtest/gtest.h>

#include <algorithm>

#include "CliRun.h"
#include "FakeUserPort.h"
#include "GridRows.h"
#include "RefreshGrid.h"
#include "SchematicLoader.h"
#include "SortComponents.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

const std::filesystem::path kFixture = DataFile("cli");

// The rows the window shows after opening the fixture (sort by Ref), typing the filters and
// clicking the arrow of `sortMethod`, as TSV.
std::string TableResult(const FilterTexts& filters, int sortMethod,
                        const std::filesystem::path& dir = kFixture) {
    ScopedCwd cwd(dir);
    Document doc;
    FakeUserPort port;
    port.title = "-";
    LoadSheet(doc, port, "root.sch");
    GridRows grid;
    RefreshGrid(doc, grid, filters, kDefaultSortMethod);
    RefreshGrid(doc, grid, filters, sortMethod);
    std::string tsv = "Sheet\tRef\tPart\tValue\tFootprint\tUserfld\n";
    for (int r = 1; r <= grid.dataRowCount(); ++r) {
        for (int c = 0; c < kGridColumns; ++c) {
            tsv += grid.cell(c, r);
            tsv += c + 1 < kGridColumns ? '\t' : '\n';
        }
    }
    return tsv;
}

// One sheet of `count` components whose references come in a scrambled order; every
// seventh is a second unit of the part before it, so references repeat.
std::string ScrambledSheet(int count) {
    std::string sch = "EESchema Schematic File Version 2\n$Descr A4 11693 8268\n$EndDescr\n";
    int ref = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 7 != 6) ref = (i * 7919) % count + 1;
        sch += "$Comp\nL Device:R R" + std::to_string(ref) + "\nU " +
               std::to_string(i % 7 == 6 ? 2 : 1) + " 1 5C000000\nP 1000 1000\n";
        sch += "F 0 \"R" + std::to_string(ref) + "\" H 1000 1000 50  0000 C CNN\n";
        sch += "F 1 \"v" + std::to_string(i % 97) + "\" H 1000 1000 50  0000 C CNN\n";
        sch += "F 2 \"fp" + std::to_string(i) + "\" H 1000 1000 50  0001 C CNN\n";
        sch += "\t1    1000 1000\n\t1    0    0    -1\n$EndComp\n";
    }
    return sch + "$EndSCHEMATC\n";
}

// "" for equal texts, else the first line where they differ (a diff of such long texts
// would take minutes to print).
std::string FirstDifference(const std::string& got, const std::string& want) {
    if (got == want) return "";
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const std::size_t start =
        got.rfind('\n', at) == std::string::npos ? 0 : got.rfind('\n', at) + 1;
    return "line " +
           std::to_string(std::count(got.begin(), got.begin() + static_cast<long>(at), '\n') + 1) +
           ": got \"" + got.substr(start, at - start + 40) + "\", want \"" +
           want.substr(start, at - start + 40) + "\"";
}

}  // namespace

TEST(CliList, FiltersAndSortGiveTheTablesRows) {
    struct Case {
        std::vector<std::string> args;
        FilterTexts filters;
        int sortMethod;
    };
    const std::vector<Case> cases = {
        {{}, {}, 2},
        {{"--sort", "value"}, {}, 4},
        {{"--sort", "Value:desc"}, {}, 14},
        {{"--sort", "sheet:desc"}, {}, 11},
        {{"--filter", "ref=r*"}, {"", "r*"}, 2},
        {{"--filter", "REF=c#", "--sort", "part"}, {"", "C#"}, 3},
        {{"--filter", "value=k", "--filter", "part=device"}, {"", "", "device", "k"}, 2},
        {{"--filter", "Sheet=root", "--sort", "userfld:desc"}, {"root"}, 16},
        {{"--filter", "footprint=*0805*", "--sort", "ref:desc"}, {"", "", "", "", "*0805*"}, 12},
        {{"--filter", "value=nothing like it"}, {"", "", "", "nothing like it"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"list", "root.sch", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult run = RunCli(kFixture, args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, TableResult(c.filters, c.sortMethod));
        EXPECT_EQ(run.err, "");
    }
}

TEST(CliList, SeveralFiltersOnOneColumnMustAllPass) {
    const CliResult run = RunCli(kFixture, {"list", "root.sch", "-q", "--filter", "ref=r",
                                            "--filter", "ref=?#", "--columns", "ref"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Ref\nR1\nR2\n");
}

TEST(CliList, FormatsKeepTheBytes) {
    const std::vector<std::string> base = {
        "list",      "root.sch",          "-q",       "--filter", "ref=?#",
        "--columns", "Ref,Value,userfld", "--filter", "ref=c*"};
    auto run = [&](const std::string& format) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--format", format});
        return RunCli(kFixture, args).out;
    };
    // TSV and CSV carry every byte as it is in the file, the invalid UTF-8 byte B5 too.
    EXPECT_EQ(run("tsv"),
              "Ref\tValue\tUserfld\nC1\t10\xC2\xB5"
              "F\t\nC2\t10\xB5"
              "F\t\n");
    EXPECT_EQ(run("csv"),
              "Ref,Value,Userfld\r\nC1,10\xC2\xB5"
              "F,\r\nC2,10\xB5"
              "F,\r\n");
    // JSON keeps valid UTF-8 and escapes the byte that is not.
    EXPECT_EQ(run("json"),
              "[\n{\"Ref\":\"C1\",\"Value\":\"10\xC2\xB5"
              "F\",\"Userfld\":\"\"},\n"
              "{\"Ref\":\"C2\",\"Value\":\"10\\udcb5F\",\"Userfld\":\"\"}\n]\n");

    // Quotes, commas and backslashes.
    const CliResult r2 = RunCli(kFixture, {"list", "root.sch", "-q", "--filter", "ref=r2",
                                           "--columns", "userfld", "--format", "csv"});
    EXPECT_EQ(r2.out, "Userfld\r\n\"a, \\\"\"b\\\"\"\"\r\n");
    const CliResult r3 = RunCli(kFixture, {"list", "root.sch", "-q", "--filter", "ref=r2",
                                           "--columns", "userfld", "--format", "json"});
    EXPECT_EQ(r3.out, "[\n{\"Userfld\":\"a, \\\\\\\"b\\\\\\\"\"}\n]\n");
    const CliResult none =
        RunCli(kFixture, {"list", "root.sch", "-q", "--filter", "ref=x", "--format", "json"});
    EXPECT_EQ(none.out, "[]\n");
}

TEST(CliList, LogLinesGoToStandardError) {
    const CliResult run = RunCli(kFixture, {"list", "root.sch", "--columns", "ref"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Reading sheet root.sch\nReading sheet sub.sch\nReading sheet sub.sch\n");
}

// Tens of thousands of rows are written in blocks, some on another thread: the blocks must
// still come out whole and in row order, in every format.
TEST(CliList, ALargeTableComesOutInRowOrderInEveryFormat) {
    TempDir dir;
    dir.write("root.sch", ScrambledSheet(30000));
    for (const auto& [sortArgs, sortMethod] :
         std::vector<std::pair<std::vector<std::string>, int>>{{{}, 2}, {{"--sort", "value"}, 4}}) {
        const std::string tsv = TableResult({}, sortMethod, dir.path());
        std::vector<std::string> args = {"list", "root.sch", "-q"};
        args.insert(args.end(), sortArgs.begin(), sortArgs.end());
        auto run = [&](const std::string& format) {
            std::vector<std::string> withFormat = args;
            withFormat.insert(withFormat.end(), {"--format", format});
            const CliResult r = RunCli(dir.path(), withFormat);
            EXPECT_EQ(r.status, 0) << r.err;
            return r.out;
        };
        EXPECT_EQ(FirstDifference(run("tsv"), tsv), "");

        // The same rows as CSV and JSON (no cell here needs quotes or escapes).
        std::string csv, json = "[";
        std::vector<std::string> names;
        std::size_t row = 0;
        for (std::size_t at = 0; at < tsv.size(); ++row) {
            const std::size_t end = tsv.find('\n', at);
            std::vector<std::string> cells;
            for (std::size_t c = at; c <= end;) {
                const std::size_t stop = std::min(tsv.find('\t', c), end);
                cells.push_back(tsv.substr(c, stop - c));
                c = stop + 1;
            }
            for (std::size_t i = 0; i < cells.size(); ++i) {
                csv += (i ? "," : "") + cells[i];
                if (row == 0) continue;
                json += std::string(i          ? ","
                                    : row == 1 ? "\n{"
                                               : ",\n{") +
                        "\"" + names[i] + "\":\"" + cells[i] + "\"";
            }
            csv += "\r\n";
            if (row == 0)
                names = cells;
            else
                json += "}";
            at = end + 1;
        }
        json += "\n]\n";
        ASSERT_EQ(row, 30001u);
        EXPECT_EQ(FirstDifference(run("csv"), csv), "");
        EXPECT_EQ(FirstDifference(run("json"), json), "");
    }
}
