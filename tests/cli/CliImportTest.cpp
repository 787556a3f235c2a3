// export, an edit in the table file, import: run as processes over a copy of the fixture.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "CliRun.h"
#include "DelimitedText.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines that differ between two versions of a file with the same number of lines, as
// "number: new line".
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
    const std::vector<std::string> a = Lines(before), b = Lines(after);
    EXPECT_EQ(a.size(), b.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) changed.push_back(std::to_string(i + 1) + ": " + b[i]);
    return changed;
}

struct Workspace {
    TempDir dir;    // the schematics
    TempDir table;  // the table file, kept apart from them
    Workspace() { fs::copy(DataFile("cli"), dir.path(), fs::copy_options::recursive); }
    CliResult run(const std::vector<std::string>& args) const { return RunCli(dir.path(), args); }

    Rows exported(const std::string& name) const {
        const CliResult run = RunCli(dir.path(), {"export", "root.sch", table.file(name), "-q"});
        EXPECT_EQ(run.status, 0) << run.err;
        DelimitedTable t;
        std::string error;
        EXPECT_TRUE(ReadDelimited(ReadFile(table.file(name)), name.ends_with(".csv") ? ',' : '\t',
                                  t, error))
            << error;
        return t.rows;
    }
    std::string write(const std::string& name, const Rows& rows) const {
        std::string text;
        for (const auto& row : rows)
            AppendDelimitedRow(text, {row.begin(), row.end()},
                               name.ends_with(".csv") ? kCsvFormat : kTsvFormat);
        return table.write(name, text);
    }
};

// The row of the block (ref, unit); the columns are File, Ref, Unit, Sheet, Part, Value,
// Footprint, Userfld.
std::vector<std::string>& RowOf(Rows& rows, const std::string& ref, const std::string& unit = "1") {
    for (auto& row : rows)
        if (row[1] == ref && row[2] == unit) return row;
    throw std::runtime_error("no row " + ref);
}
constexpr std::size_t kPart = 4, kValue = 5, kFootprint = 6;

}  // namespace

TEST(CliImport, TwoEditedCellsChangeExactlyTheirLines) {
    for (const std::string name : {"table.csv", "table.tsv"}) {
        SCOPED_TRACE(name);
        Workspace w;
        Rows rows = w.exported(name);
        ASSERT_EQ(rows[0], (std::vector<std::string>{"File", "Ref", "Unit", "Sheet", "Part",
                                                     "Value", "Footprint", "Userfld"}));
        EXPECT_EQ(rows.size(), 10u);  // nine blocks: sub.sch's once, though read twice
        RowOf(rows, "R?", "2")[kValue] = "2k7";
        RowOf(rows, "D1")[kFootprint] = "Diode_SMD:D_SOD-323";
        const std::string file = w.write(name, rows);
        const std::string root = ReadFile(w.dir.file("root.sch"));
        const std::string sub = ReadFile(w.dir.file("sub.sch"));

        const CliResult run = w.run({"import", "root.sch", file});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ChangedLines(root, ReadFile(w.dir.file("root.sch"))),
                  (std::vector<std::string>{"89: F 1 \"2k7\" H 2400 900 50  0000 C CNN"}));
        EXPECT_EQ(ChangedLines(sub, ReadFile(w.dir.file("sub.sch"))),
                  (std::vector<std::string>{
                      "16: F 2 \"Diode_SMD:D_SOD-323\" H 1000 1000 50  0001 C CNN"}));
        EXPECT_EQ(ReadFile(w.dir.file("root.sch.zlvsav")), root);
        EXPECT_EQ(ReadFile(w.dir.file("sub.sch.zlvsav")), sub);

        // Imported again, the table matches the schematic: nothing is written.
        const auto after = FolderContents(w.dir.path());
        const CliResult again = w.run({"import", "root.sch", file});
        EXPECT_EQ(again.status, 0);
        EXPECT_NE(again.err.find("Nothing to save"), std::string::npos);
        EXPECT_EQ(FolderContents(w.dir.path()), after);
    }
}

TEST(CliImport, DryRunShowsTheImportAndWritesNothing) {
    Workspace w;
    Rows rows = w.exported("t.csv");
    RowOf(rows, "C2")[kValue] = "10nF";  // the old text is not valid UTF-8
    const std::string file = w.write("t.csv", rows);
    const auto before = FolderContents(w.dir.path());
    const CliResult run = w.run({"import", "root.sch", file, "--dry-run", "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "--- root.sch\n+++ root.sch\n@@ -44,7 +44,7 @@\n"
              " U 1 1 5A000004\n P 1600 1000\n F 0 \"C2\" H 1600 1100 50  0000 C CNN\n"
              "-F 1 \"10\xB5"
              "F\" H 1600 900 50  0000 C CNN\n"
              "+F 1 \"10nF\" H 1600 900 50  0000 C CNN\n"
              " F 2 \"\" H 1600 1000 50  0000 C CNN\n \t1    1600 1000\n"
              " \t1    0    0    -1  \n");
    EXPECT_EQ(FolderContents(w.dir.path()), before);
}

TEST(CliImport, EveryProblemIsReportedAndNothingWritten) {
    struct Case {
        const char* name;
        std::function<void(Rows&)> edit;
        std::vector<std::string> problems;  // each a part of one line of standard error
    };
    const std::vector<Case> cases = {
        {"unknown Ref",
         [](Rows& r) { RowOf(r, "R1")[1] = "R99"; },
         {":2: no component R99 in root.sch"}},
        {"unknown sheet file",
         [](Rows& r) { RowOf(r, "R1")[0] = "other.sch"; },
         {":2: no component R1 in other.sch"}},
        {"unit past the last",
         [](Rows& r) { RowOf(r, "U1", "2")[2] = "3"; },
         {":7: no component U1 in root.sch (unit 3)"}},
        {"row given twice",
         [](Rows& r) { r.push_back(r[2]); },
         {":11: R2 in root.sch was given before, on line 3"}},
        {"read-only Part",
         [](Rows& r) { RowOf(r, "R1")[kPart] = "Device:R_Small"; },
         {":2: R1 in root.sch, Part: the column is read-only (the schematic has \"Device:R\", "
          "the row \"Device:R_Small\")"}},
        {"read-only Sheet",
         [](Rows& r) { RowOf(r, "D1")[3] = "Top"; },
         {"D1 in sub.sch, Sheet: the column is read-only"}},
        {"unstorable text",
         [](Rows& r) { RowOf(r, "R1")[kValue] = "10\"k"; },
         {":2: R1 in root.sch, Value: \"10\"k\": The text cannot be stored in a schematic field"}},
        {"units that disagree",
         [](Rows& r) {
             RowOf(r, "U1", "1")[kValue] = "74HC02";
             RowOf(r, "U1", "2")[kValue] = "74HC03";
         },
         {":7: U1 in root.sch (unit 2), Value: \"74HC03\" differs from \"74HC02\" on line 6 for "
          "the same component"}},
        {"unit not a number",
         [](Rows& r) { RowOf(r, "R1")[2] = "first"; },
         {":2: Unit \"first\" is not a number from 1 on"}},
        {"unknown column", [](Rows& r) { r[0][7] = "Colour"; }, {":1: unknown column \"Colour\""}},
        {"no File column",
         [](Rows& r) {
             for (auto& row : r) row.erase(row.begin());
         },
         {":1: no column \"File\""}},
        {"row of another width",
         [](Rows& r) { RowOf(r, "C1").push_back("x"); },
         {":4: the row has 9 cells, the header 8"}},
        {"two problems",
         [](Rows& r) {
             RowOf(r, "R1")[1] = "R98";
             RowOf(r, "C1")[kValue] = "a\\";
         },
         {":2: no component R98 in root.sch", ":4: C1 in root.sch, Value: \"a\\\": The text",
          "Nothing written: 2 problems in "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w;
        Rows rows = w.exported("t.csv");
        RowOf(rows, "R2")[kValue] = "4k99";  // a good change, which must not be written either
        c.edit(rows);
        const std::string file = w.write("t.csv", rows);
        const auto before = FolderContents(w.dir.path());
        const CliResult run = w.run({"import", "root.sch", file, "-q"});
        EXPECT_EQ(run.status, 1);
        for (const std::string& p : c.problems)
            EXPECT_NE(run.err.find(p), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Nothing written: "), std::string::npos) << run.err;
        EXPECT_EQ(FolderContents(w.dir.path()), before);
    }
}

TEST(CliImport, ATableFileThatIsNotWellFormedIsRefused) {
    Workspace w;
    const std::string file =
        w.table.write("t.csv", "File,Ref,Unit,Value\r\nroot.sch,R1,1,\"10k\r\n");
    const auto before = FolderContents(w.dir.path());
    const CliResult run = w.run({"import", "root.sch", file, "-q"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, file + ": line 2: a quoted cell is not closed\nNothing written.\n");
    EXPECT_EQ(FolderContents(w.dir.path()), before);
}

TEST(CliImport, ChosenColumnsAndASpreadsheetsHabits) {
    Workspace w;
    const CliResult exp =
        w.run({"export", "root.sch", w.table.file("v.csv"), "-q", "--columns", "value"});
    EXPECT_EQ(exp.status, 0);
    const std::string text = ReadFile(w.table.file("v.csv"));
    EXPECT_TRUE(text.starts_with("File,Ref,Unit,Value\r\nroot.sch,R1,1,10k\r\n")) << text;
    // A byte order mark, LF line ends, columns in another order, blank rows and no Unit
    // column (unit 1 is meant).
    const std::string edited = w.table.write(
        "e.csv", "\xEF\xBB\xBFValue,ref,FILE\nX1,R1,root.sch\n,,\n10k,R2,root.sch\n\n");
    const CliResult run = w.run({"import", "root.sch", edited, "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    const CliResult list =
        w.run({"list", "root.sch", "-q", "--columns", "ref,value", "--filter", "ref=r#"});
    EXPECT_EQ(list.out, "Ref\tValue\nR1\tX1\nR2\t10k\n");
}
