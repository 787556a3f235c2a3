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
    std::string read(const std::string& name) const { return ReadFile(dir.file(name)); }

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

// The first row of (ref, unit); the columns are File, Ref, Unit, Id, Sheet, Part, Value,
// Footprint, Userfld.
std::vector<std::string>& RowOf(Rows& rows, const std::string& ref, const std::string& unit = "1") {
    for (auto& row : rows)
        if (row[1] == ref && row[2] == unit) return row;
    throw std::runtime_error("no row " + ref);
}
std::vector<std::string>& RowById(Rows& rows, const std::string& id) {
    for (auto& row : rows)
        if (row[3] == id) return row;
    throw std::runtime_error("no row " + id);
}
void EraseColumn(Rows& rows, std::size_t column) {
    for (auto& row : rows) row.erase(row.begin() + static_cast<std::ptrdiff_t>(column));
}
constexpr std::size_t kId = 3, kSheet = 4, kPart = 5, kValue = 6, kFootprint = 7;
// sub.sch is used by the sheets Left and Right: D1 has a row for each use.
const char* const kLeftD1 = "/5A000010/5A000020";
const char* const kRightD1 = "/5A000011/5A000020";

}  // namespace

TEST(CliImport, TwoEditedCellsChangeExactlyTheirLines) {
    for (const std::string name : {"table.csv", "table.tsv"}) {
        SCOPED_TRACE(name);
        Workspace w;
        Rows rows = w.exported(name);
        ASSERT_EQ(rows[0], (std::vector<std::string>{"File", "Ref", "Unit", "Id", "Sheet", "Part",
                                                     "Value", "Footprint", "Userfld"}));
        EXPECT_EQ(rows.size(), 11u);  // nine blocks, sub.sch's once for each of its two uses
        RowById(rows, "/5A000008")[kValue] = "2k7";  // the second R?
        // One component: both uses of its block say the same.
        RowById(rows, kLeftD1)[kFootprint] = "Diode_SMD:D_SOD-323";
        RowById(rows, kRightD1)[kFootprint] = "Diode_SMD:D_SOD-323";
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
        EXPECT_NE(again.err.find("Nothing was saved: every cell holds the text of the schematic."),
                  std::string::npos);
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
        {"Ref that no longer matches its Id",
         [](Rows& r) { RowOf(r, "R1")[1] = "R99"; },
         {":2: Id \"/5A000001\" is R1 in the schematic, not R99 (annotated again since the "
          "export?)"}},
        {"unknown Id",
         [](Rows& r) { RowOf(r, "R1")[kId] = "/5A0000FF"; },
         {":2: no component with Id \"/5A0000FF\" (R1)"}},
        {"unknown Ref without Id",
         [](Rows& r) {
             EraseColumn(r, kId);
             RowOf(r, "R1")[1] = "R99";
         },
         {":2: no component R99 in root.sch"}},
        {"unit past the last without Id",
         [](Rows& r) {
             EraseColumn(r, kId);
             RowOf(r, "U1", "2")[2] = "3";
         },
         {":7: no component U1 in root.sch (unit 3)"}},
        {"ambiguous without Id",
         [](Rows& r) { EraseColumn(r, kId); },
         {":8: R? in root.sch names more than one component: give the column \"Id\"",
          ":11: D1 in sub.sch names more than one component"}},
        {"row given twice",
         [](Rows& r) { r.push_back(r[2]); },
         {":12: R2 in root.sch was given before, on line 3"}},
        {"read-only Part",
         [](Rows& r) { RowOf(r, "R1")[kPart] = "Device:R_Small"; },
         {":2: R1 in root.sch, Part: the column is read-only (the schematic has \"Device:R\", "
          "the row \"Device:R_Small\")"}},
        {"read-only Sheet",
         [](Rows& r) { RowOf(r, "D1")[kSheet] = "Top"; },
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
        {"one unit changed, the other not",
         [](Rows& r) { RowOf(r, "U1", "2")[kValue] = "74HC02"; },
         {":7: U1 in root.sch (unit 2), Value: \"74HC02\" differs from \"74HC00\" on line 6 for "
          "the same component"}},
        {"one use of a sheet changed, the other not",
         [](Rows& r) { RowById(r, kLeftD1)[kValue] = "1N4448"; },
         {":11: D1 in sub.sch, Value: \"1N4148\" differs from \"1N4448\" on line 10 for the "
          "same component"}},
        {"unit not a number",
         [](Rows& r) {
             EraseColumn(r, kId);
             RowOf(r, "R1")[2] = "first";
         },
         {":2: Unit \"first\" is not a number from 1 on"}},
        {"a column name no field line can hold",
         [](Rows& r) { r[0][kFootprint] = "Col\"our"; },
         {":1: column \"Col\"our\": a field line cannot hold this name"}},
        {"no File nor Id column",
         [](Rows& r) {
             EraseColumn(r, kId);
             EraseColumn(r, 0);
         },
         {":1: no column \"File\" (nor \"Id\")"}},
        {"row of another width",
         [](Rows& r) { RowOf(r, "C1").push_back("x"); },
         {":4: the row has 10 cells, the header 9"}},
        {"two problems",
         [](Rows& r) {
             RowOf(r, "R1")[1] = "R98";
             RowOf(r, "C1")[kValue] = "a\\";
         },
         {":2: Id \"/5A000001\" is R1 in the schematic, not R98",
          ":4: C1 in root.sch, Value: \"a\\\": The text", "Nothing was saved: 2 problems in "}},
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
        EXPECT_NE(run.err.find("Nothing was saved: "), std::string::npos) << run.err;
        EXPECT_EQ(FolderContents(w.dir.path()), before);
    }
}

TEST(CliImport, ATableFileThatCannotBeReadIsRefused) {
    Workspace w;
    fs::create_directory(w.table.path() / "folder.csv");
    struct Case {
        std::string file;
        std::string err;
    } cases[] = {
        {w.table.write("t.csv", "File,Ref,Unit,Value\r\nroot.sch,R1,1,\"10k\r\n"),
         w.table.file("t.csv") + ": line 2: a quoted cell is not closed\nNothing was saved.\n"},
        {w.table.file("folder.csv"),
         "zelvane-cli: Cannot read " + w.table.file("folder.csv") + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto before = FolderContents(w.dir.path());
        const CliResult run = w.run({"import", "root.sch", c.file, "-q"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(FolderContents(w.dir.path()), before);
    }
}

namespace {

// The table as a spreadsheet saves it in a Western locale: each valid two-byte UTF-8
// character below U+0100 as its Latin-1 byte, every other byte as it was.
std::string AsLatin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if ((b == 0xC2 || b == 0xC3) && (next & 0xC0) == 0x80) {
            out += static_cast<char>(((b & 0x03) << 6) | (next & 0x3F));
            ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

}  // namespace

// A table saved as Latin-1: C1's "10µF" (UTF-8 in the schematic) becomes a lone byte, C2's
// lone byte (so in the schematic too) stays, and R2 gets a new text with "±". Read as
// UTF-8 it is refused where the schematic's text is UTF-8; read as Latin-1 only R2 changes.
// A cell that differs in a trailing blank alone is written, and listed as a warning.
TEST(CliImport, TheTableFilesEncodingAndBlanks) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int status;
        std::vector<std::string> err;      // parts of standard error
        std::vector<std::string> changed;  // lines of root.sch that change
    } cases[] = {
        {"Latin-1 read as UTF-8",
         {},
         1,
         {":3: R2 in root.sch, Value: the cell is not valid UTF-8, the schematic's text \"4k7\" "
          "is\n",
          ":4: C1 in root.sch, Value: the cell is not valid UTF-8",
          " is not UTF-8: save it as UTF-8 (\"CSV UTF-8\"), or give --encoding latin1",
          "Nothing was saved: 2 problems in "},
         {}},
        {"Latin-1 read as Latin-1",
         {"--encoding", "latin1"},
         0,
         {"wrote 1 cell of 1 component in root.sch\n"},
         {"26: F 1 \"4k7 \xC2\xB1"
          "1%\" H 1200 900 50  0000 C CNN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w;
        Rows rows = w.exported("t.csv");
        RowOf(rows, "R2")[kValue] =
            "4k7 \xC2\xB1"
            "1%";
        const std::string file = w.write("t.csv", rows);
        WriteFile(file, AsLatin1(ReadFile(file)));
        const std::string root = w.read("root.sch");
        std::vector<std::string> args = {"import", "root.sch", file};
        args.insert(args.end(), c.options.begin(), c.options.end());

        const CliResult run = w.run(args);

        EXPECT_EQ(run.status, c.status) << run.err;
        for (const std::string& part : c.err)
            EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_EQ(ChangedLines(root, w.read("root.sch")), c.changed);
    }

    Workspace w;
    Rows rows = w.exported("t.csv");
    RowOf(rows, "R1")[kValue] = "10k ";
    RowOf(rows, "R2")[kValue] = "4k99";
    const std::string file = w.write("t.csv", rows);
    const CliResult dry = w.run({"import", "root.sch", file, "--dry-run", "-q"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("+F 1 \"10k \" H 1000 900"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.err,
              "Warning: 1 cell differs from the schematic only in blanks at the start "
              "or end (a spreadsheet may have trimmed them); imported as given:\n" +
                  file + ":2: R1 in root.sch, Value: \"10k\" -> \"10k \"\n");
}

// A column no component has yet is a new named field: a hidden line is added where a row
// gives it a text. The log has one line per file, or with -v one per cell.
TEST(CliImport, ANewColumnIsANewFieldAndTheLogCountsWhatIsWritten) {
    Workspace w;
    Rows rows = w.exported("t.csv");
    for (auto& row : rows) row.push_back("");
    rows[0].back() = "Tolerance";
    RowOf(rows, "R1").back() = "1%";
    RowOf(rows, "R2").back() = "5%";
    RowOf(rows, "R2")[kValue] = "4k99";
    RowById(rows, kLeftD1).back() = "-";  // both uses of sub.sch: one component
    RowById(rows, kRightD1).back() = "-";
    const std::string file = w.write("t.csv", rows);

    const CliResult dry = w.run({"import", "root.sch", file, "--dry-run", "-v"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.err.find(file + ":3: wrote \"4k99\" in Value of R2\n"), std::string::npos)
        << dry.err;

    const CliResult run = w.run({"import", "root.sch", file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("New field \"Tolerance\": no component has it yet"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("wrote 3 cells of 2 components in root.sch\n"
                           "wrote 1 cell of 1 component in sub.sch\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(w.read("root.sch").find("F 4 \"5%\" H 1200 1000 50  0001 C CNN \"Tolerance\"\n"),
              std::string::npos);
    EXPECT_NE(w.read("sub.sch").find(" \"Tolerance\"\n"), std::string::npos);
}

TEST(CliImport, ChosenColumnsAndASpreadsheetsHabits) {
    Workspace w;
    const CliResult exp =
        w.run({"export", "root.sch", w.table.file("v.csv"), "-q", "--columns", "value"});
    EXPECT_EQ(exp.status, 0);
    const std::string text = ReadFile(w.table.file("v.csv"));
    EXPECT_TRUE(text.starts_with("File,Ref,Unit,Id,Value\r\nroot.sch,R1,1,/5A000001,10k\r\n"))
        << text;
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

namespace {

// The instances fixture (a KiCad 5 hierarchy with a sheet used twice) in a fresh folder.
struct InstanceWorkspace : Workspace {
    InstanceWorkspace() {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        fs::copy(DataFile("instances"), dir.path(), fs::copy_options::recursive);
    }
};

}  // namespace

TEST(CliImport, ExportNamesEachPlacedComponentAsKiCadDoes) {
    InstanceWorkspace w;
    Rows rows = w.exported("t.csv");
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"File", "Ref", "Unit", "Id", "Sheet", "Part",
                                                 "Value", "Footprint", "Userfld", "MPN"}));
    using Row = std::vector<std::string>;
    auto keys = [](const Row& r) { return Row{r[0], r[1], r[2], r[3], r[kSheet]}; };
    EXPECT_EQ(keys(rows[2]), (Row{"root.sch", "U30", "1", "/5B002000", "<root>"}));
    EXPECT_EQ(keys(rows[4]), (Row{"channel.sch", "U21", "1", "/5C002000/5B001200", "Left"}));
    EXPECT_EQ(keys(rows[12]), (Row{"channel.sch", "R106", "1", "/5C004000/5B001400#2", "Right"}));
    EXPECT_EQ(keys(rows[13]), (Row{"bank.sch", "U30", "2", "/5C006000/5B003000", "BankB"}));

    // The INA233's MPN, in both uses of its sheet: the SN74LVC1T45 next to it, whose part
    // line carries the same reference, keeps its own.
    const std::string channel = ReadFile(w.dir.file("channel.sch"));
    RowById(rows, "/5C002000/5B001300")[9] = "INA233AIDGST";
    RowById(rows, "/5C004000/5B001300")[9] = "INA233AIDGST";
    const CliResult run = w.run({"import", "root.sch", w.write("t.csv", rows), "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        ChangedLines(channel, ReadFile(w.dir.file("channel.sch"))),
        (std::vector<std::string>{"53: F 4 \"INA233AIDGST\" H 3000 1000 50  0001 C CNN \"MPN\""}));
}

// KiCad changed channel.sch after the export: a block added before the others, the INA233
// deleted. The untouched export names a component that is gone: nothing is written; once
// its rows are taken out, the rest lands in its own blocks.
TEST(CliImport, AFileChangedSinceTheExportIsMatchedByIdentity) {
    InstanceWorkspace w;
    Rows rows = w.exported("t.csv");
    std::string channel = ReadFile(w.dir.file("channel.sch"));
    const std::size_t ina = channel.find("$Comp\nL Analog_ADC:INA233");
    channel.erase(ina, channel.find("$EndComp\n", ina) + 9 - ina);
    channel.insert(channel.find("$Comp\n"),
                   "$Comp\nL Device:R R?\nU 1 1 5B00F000\nP 500 500\n"
                   "F 1 \"22k\" H 500 500 50  0000 L CNN\n$EndComp\n");
    w.dir.write("channel.sch", channel);

    const auto before = FolderContents(w.dir.path());
    const CliResult untouched = w.run({"import", "root.sch", w.write("t.csv", rows), "-q"});
    EXPECT_EQ(untouched.status, 1);
    EXPECT_NE(untouched.err.find(":6: no component with Id \"/5C002000/5B001300\" (U22)"),
              std::string::npos)
        << untouched.err;
    EXPECT_EQ(FolderContents(w.dir.path()), before);

    std::erase_if(rows, [](const std::vector<std::string>& r) {
        return r[kId] == "/5C002000/5B001300" || r[kId] == "/5C004000/5B001300";
    });
    RowById(rows, "/5C002000/5B001400#2")[kValue] = "2k2";
    RowById(rows, "/5C004000/5B001400#2")[kValue] = "2k2";
    const CliResult run = w.run({"import", "root.sch", w.write("t.csv", rows), "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected = channel;
    expected.replace(expected.find("F 1 \"2k\""), 8, "F 1 \"2k2\"");
    EXPECT_EQ(ReadFile(w.dir.file("channel.sch")), expected);
}

TEST(CliImport, NamedFieldsCalledLikeKeyColumnsExportAndImportAgain) {
    Workspace w;
    std::string root = ReadFile(w.dir.file("root.sch"));
    const std::string r1Value = "F 1 \"10k\" H 1000 900 50  0000 C CNN\n";
    ASSERT_NE(root.find(r1Value), std::string::npos);
    root.insert(root.find(r1Value) + r1Value.size(),
                "F 4 \"a\" H 0 0 50  0001 C CNN \"Id\"\nF 5 \"b\" H 0 0 50  0001 C CNN \"unit\"\n");
    w.dir.write("root.sch", root);
    Rows rows = w.exported("t.csv");
    ASSERT_EQ(rows[0].size(), 11u);
    EXPECT_EQ(rows[0][9], "Field:Id");
    EXPECT_EQ(rows[0][10], "Field:unit");
    RowOf(rows, "R1")[9] = "a2";
    const CliResult run = w.run({"import", "root.sch", w.write("t.csv", rows), "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(w.dir.file("root.sch")).find("F 4 \"a2\" H 0 0 50  0001 C CNN \"Id\""),
              std::string::npos);
}

// A .kicad_sch hierarchy: each row's Id is its sheet use's path and the symbol's uuid, and
// an import writes only the bytes of the cells edited, a field new to a symbol added in the
// file's own layout.
TEST(CliImport, AKiCad6AndLaterHierarchyImportsByItsIds) {
    TempDir dir, table;
    fs::copy(DataFile("sexpr"), dir.path(), fs::copy_options::recursive);
    const CliResult exported =
        RunCli(dir.path(), {"export", "root.kicad_sch", table.file("t.csv"), "-q"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    DelimitedTable t;
    std::string error;
    ASSERT_TRUE(ReadDelimited(ReadFile(table.file("t.csv")), ',', t, error)) << error;
    Rows& rows = t.rows;
    ASSERT_EQ(rows[0].back(), "MPN");
    EXPECT_EQ(rows.size(), 6u);  // header, R1, and the two uses of each symbol of amp.kicad_sch
    const std::string leftU1 =
        "/22222222-0000-0000-0000-00000000000a/cccccccc-0000-0000-0000-000000000002";
    const std::string rightU1 =
        "/22222222-0000-0000-0000-00000000000b/cccccccc-0000-0000-0000-000000000002";
    RowById(rows, "/aaaaaaaa-0000-0000-0000-000000000001")[kValue] = "4k7";
    RowById(rows, leftU1).back() = "TL072CDR";
    RowById(rows, rightU1).back() = "TL072CDR";
    std::string text;
    for (const auto& row : rows) AppendDelimitedRow(text, {row.begin(), row.end()}, kCsvFormat);
    const std::string file = table.write("t.csv", text);
    const std::string root = ReadFile(dir.file("root.kicad_sch"));
    const std::string amp = ReadFile(dir.file("amp.kicad_sch"));

    const CliResult run = RunCli(dir.path(), {"import", "root.kicad_sch", file, "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ChangedLines(root, ReadFile(dir.file("root.kicad_sch"))),
              (std::vector<std::string>{"25:     (property \"Value\" \"4k7\" (at 52.07 52.07 0)"}));
    std::string expected = amp;
    const std::string after =
        "(property \"Datasheet\" \"\" (at 60 30 0)\n"
        "      (effects (font (size 1.27 1.27)) hide)\n"
        "    )\n";
    ASSERT_NE(expected.find(after), std::string::npos);
    expected.insert(expected.find(after) + after.size(),
                    "    (property \"MPN\" \"TL072CDR\" (at 60 30 0)\n"
                    "      (effects (font (size 1.27 1.27)) hide)\n"
                    "    )\n");
    EXPECT_EQ(ReadFile(dir.file("amp.kicad_sch")), expected);
    EXPECT_EQ(ReadFile(dir.file("amp.kicad_sch.zlvsav")), amp);

    const auto saved = FolderContents(dir.path());
    EXPECT_EQ(RunCli(dir.path(), {"import", "root.kicad_sch", file, "-q"}).status, 0);
    EXPECT_EQ(FolderContents(dir.path()), saved);
}
