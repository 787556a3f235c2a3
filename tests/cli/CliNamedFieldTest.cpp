// zelvane-cli on named fields (4 and up), run as a process.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRun.h"
#include "TestFiles.h"

using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

// R1 has Manufacturer and a named field "Part"; R2 has Manufacturer, "mpn" and "MPN"; C1
// has none.
const fs::path kFixture = DataFile("cli-named");

}  // namespace

TEST(CliNamedField, ListsFiltersAndSortsNamedColumnsByTheirExactNames) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--columns", "Ref,Manufacturer,mpn,MPN"},
         "Ref\tManufacturer\tmpn\tMPN\nC1\t\t\t\nR1\tYageo\t\t\nR2\tBourns\tlower\tUPPER\n"},
        // A named field called like a fixed column goes by its prefixed name.
        {{"--columns", "Part,Field:Part"},
         "Part\tField:Part\nDevice:C\t\nDevice:R\tRC0603FR-0710KL\nDevice:R\t\n"},
        {{"--columns", "Ref", "--filter", "manufacturer=x"}, ""},  // names are exact
        {{"--columns", "Ref", "--filter", "Manufacturer=YAG"}, "Ref\nR1\n"},
        {{"--columns", "Ref", "--sort", "Manufacturer"}, "Ref\nC1\nR2\nR1\n"},
        {{"--columns", "Ref", "--sort", "Manufacturer:desc"}, "Ref\nR1\nR2\nC1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"list", "root.sch", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult run = RunCli(kFixture, args);
        SCOPED_TRACE(c.args.back());
        if (c.out.empty()) {
            EXPECT_EQ(run.status, 2) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(CliNamedField, SetRewritesAnExistingLineAndAddsAMissingOne) {
    TempDir dir;
    fs::copy(kFixture, dir.path(), fs::copy_options::recursive);
    const std::string before = ReadFile(dir.file("root.sch"));
    const CliResult run = RunCli(dir.path(), {"set", "root.sch", "-q", "--filter", "Ref=?1",
                                              "--set", "Manufacturer=Murata"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected = before;
    const std::string yageo = "F 4 \"Yageo\"";
    expected.replace(expected.find(yageo), yageo.size(), "F 4 \"Murata\"");
    const std::string c1Last = "F 3 \"~\" H 1400 1000 50  0001 C CNN\n";
    expected.insert(expected.find(c1Last) + c1Last.size(),
                    "F 4 \"Murata\" H 1400 1000 50  0001 C CNN \"Manufacturer\"\n");
    EXPECT_EQ(ReadFile(dir.file("root.sch")), expected);
    EXPECT_EQ(ReadFile(dir.file("root.sch.zlvsav")), before);
}

// A name no component uses yet is a new field, as a column of the window gets one: a hidden
// line in each component that gets a text.
TEST(CliNamedField, SetCreatesAFieldNoComponentHasYet) {
    TempDir dir;
    fs::copy(kFixture, dir.path(), fs::copy_options::recursive);
    const std::string before = ReadFile(dir.file("root.sch"));
    const CliResult run =
        RunCli(dir.path(), {"set", "root.sch", "--filter", "Ref=C1", "--set", "Tolerance=10%"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("New field \"Tolerance\": no component has it yet"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Wrote \"10%\" in 1 components.\n"), std::string::npos) << run.err;
    std::string expected = before;
    const std::string c1Last = "F 3 \"~\" H 1400 1000 50  0001 C CNN\n";
    expected.insert(expected.find(c1Last) + c1Last.size(),
                    "F 4 \"10%\" H 1400 1000 50  0001 C CNN \"Tolerance\"\n");
    EXPECT_EQ(ReadFile(dir.file("root.sch")), expected);
}
