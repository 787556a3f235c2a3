// zelvane-cli list, run as a process, against the table's own result.
#include <gtest/gtest.h>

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
std::string TableResult(const FilterTexts& filters, int sortMethod) {
    ScopedCwd cwd(kFixture);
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
