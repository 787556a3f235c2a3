/*
 * Drives the schematic loader over small legacy files and compares the records, message boxes, log
 * lines and captions that come out. Most tests write their files into the folder of a fresh
 * Loaded, call its load with the root's name and then read its document and port. Comp builds the
 * text of a component block, while Components and Sheets flatten the document's lists into plain
 * strings that can be compared whole. Message boxes must be announced to the port before the load
 * that raises them. Lists come back newest first, so expected values read in the reverse of file
 * order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "FakeUserPort.h"
#include "IoError.h"
#include "LoadedFolder.h"
#include "SchematicLoader.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

// Expected values fill this by position, so the order of the members is part of every case table.
// It holds copies of the text, and the stream operator lets a failed comparison print the whole
// record.
struct Rec {
    std::string sheet, ref, part, value, footpr, user;
    friend bool operator==(const Rec&, const Rec&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rec& r) {
        return os << "{" << r.sheet << "|" << r.ref << "|" << r.part << "|" << r.value << "|"
                  << r.footpr << "|" << r.user << "}";
    }
};

// Keeps the order of forEachComponent, which gives the record read last first. Tests that compare
// the whole vector therefore check order and count as well as content.
std::vector<Rec> Components(const Document& doc) {
    std::vector<Rec> out;
    doc.forEachComponent([&](const TKComponent& c) {
        out.push_back({c.SheetName.str(), c.Reference.str(), c.Part.str(), c.Value.str(),
                       c.Footpr.str(), c.UserField.str()});
    });
    return out;
}

// Pairs the sheet's name with its file name as the document stores it, again newest first, so the
// root comes last.
std::vector<std::pair<std::string, std::string>> Sheets(const Document& doc) {
    std::vector<std::pair<std::string, std::string>> out;
    doc.forEachSheet([&](const TKSheet& s) { out.emplace_back(s.SheetName, s.FileName); });
    return out;
}

// Writes the files of one case into a fresh folder and loads `root` from there.

std::string Comp(const std::string& partLine, const std::string& fields) {
    // The part line gets its line end here, but the fields do not: each must bring its own, or the
    // position line that starts with a tab would run into the last field. The part line is passed
    // with its leading "L ", which lets a case write a malformed one.
    return "$Comp\n" + partLine + "\nU 1 1 5A1B2C3D\nP 1000 1000\n" + fields +
           "\t1    1000 1000\n\t1    0    0    -1  \n$EndComp\n";
}

}  // namespace

// The reference comes from the part line, not from field 0: "L R R1" followed by F 0 "R9" still
// gives R1. The part name ends at the first space and the rest is the reference, so "L R R 1 x"
// gives part R and reference "R 1 x", and with no second space the whole text becomes the
// reference. Some literals are split after a \x escape because a following hex digit, such as the
// 7, would be taken into the escape.
TEST(Loader, CutsPartLinesAndFieldLines) {
    struct Case {
        std::string name;
        std::string block;
        Rec expected;
    } cases[] = {
        {"part and reference", Comp("L Device:R R1", ""), {"<root>", "R1", "Device:R", "", "", ""}},
        {"no space after the part name",
         Comp("L Device:R", ""),
         {"<root>", "Device:R", "", "", "", ""}},
        {"reference keeps further spaces",
         Comp("L R R 1 x", ""),
         {"<root>", "R 1 x", "R", "", "", ""}},
        {"fields with tails",
         Comp("L R R1",
              "F 0 \"R9\" H 0 0 50  0000 C CNN\nF 1 \"10k\" H 1 2 50  0000 C CNN\n"
              "F 2 \"R_0603\" V 1 2 50  0001 C CNN\nF 3 \"note\" H 0 0 50  0001 C CNN\n"),
         {"<root>", "R1", "R", "10k", "R_0603", "note"}},
        {"field cut off without closing quote",
         Comp("L R R1", "F 1 \"10k\n"),
         {"<root>", "R1", "R", "10k", "", ""}},
        {"empty quoted text",
         Comp("L R R1", "F 1 \"\" H 0 0 50  0000 C CNN\n"),
         {"<root>", "R1", "R", "", "", ""}},
        {"escaped quote stays in the text",
         Comp("L R R1", "F 1 \"3\\\" x\\\\\" H 0 0 50  0000 C CNN\n"),
         {"<root>", "R1", "R", "3\\\" x\\\\", "", ""}},
        {"escapes beyond the first 16 bytes",
         Comp("L R R1", "F 1 \"0123456789abcde\\\"0123456789abcdef\\\\\" H\n"),
         {"<root>", "R1", "R", "0123456789abcde\\\"0123456789abcdef\\\\", "", ""}},
        {"a backslash escapes the line's last byte",
         Comp("L R R1", "F 1 \"0123456789abcdef0123\\\"\nF 2 \"x\\\n"),
         {"<root>", "R1", "R", "0123456789abcdef0123\\\"", "x\\", ""}},
        {"later line of the same kind wins",
         Comp("L R R1", "F 1 \"a\" H\nF 1 \"b\" H\n"),
         {"<root>", "R1", "R", "b", "", ""}},
        {"field 10 and field 0 are not read",
         Comp("L R R1", "F 10 \"x\" H\nF 0 \"R7\" H\n"),
         {"<root>", "R1", "R", "", "", ""}},
        {"leading blank makes no field line",
         Comp("L R R1", " F 1 \"x\" H\n"),
         {"<root>", "R1", "R", "", "", ""}},
        {"non-ASCII bytes kept",
         Comp("L R R1",
              "F 1 \"4\xC2\xB5"
              "7\" H\nF 3 \"\xB5\" H\n"),
         {"<root>", "R1", "R",
          "4\xC2\xB5"
          "7",
          "", "\xB5"}},
    };
    for (const Case& c : cases) {
        // A new folder, document and port for each case, so no file or record of an earlier case
        // can satisfy a later one.
        Loaded l;
        l.dir.write("a.sch", kHeader + c.block);
        l.load("a.sch");
        // Comparing with a vector of one record also fails if the block yields no record or a
        // second one.
        EXPECT_EQ(Components(l.doc), std::vector<Rec>{c.expected}) << c.name;
    }
}

// Part names and footprints that repeat are kept once and pointed at by every record that
// reads them, across files; each record still reads its own bytes, and an edit of one
// leaves the others as they were.
TEST(Loader, RepeatedPartsAndFootprintsAreSharedAndAnEditOfOneLeavesTheOthers) {
    Loaded l;
    const std::string fp = "F 2 \"Resistor_SMD:R_0603_1608Metric\" V 1 2 50  0001 C CNN\n";
    // R1 and R2 share a footprint within one file, and R3 repeats both the part and the footprint
    // of R1 from a sub-sheet, so sharing is checked inside a file and across files.
    l.dir.write("a.sch", kHeader +
                             "$Sheet\nS 0 0 10 10\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n" +
                             Comp("L Device:R R1", fp) + Comp("L Device:R_Small R2", fp));
    l.dir.write("b.sch", kHeader + Comp("L Device:R R3", fp) +
                             Comp("L Device:R R4", "F 2 \"Resistor_SMD:R_0805\" V 1 2 50\n"));
    l.load("a.sch");
    std::map<std::string, TKComponent*> byRef;
    // Walks the list by its links rather than through forEachComponent, because the test needs
    // pointers it can edit through.
    for (PKComponent c = l.doc.fComp(); c; c = c->ps) byRef[c->Reference.str()] = c;
    // Stops the test if records are missing or references collide, since operator[] on the map
    // would add a null pointer for an absent reference and the lines below dereference it.
    ASSERT_EQ(byRef.size(), 4u);
    TKComponent& r1 = *byRef["R1"];
    EXPECT_EQ(r1.Part, "Device:R");
    EXPECT_EQ(byRef["R2"]->Part, "Device:R_Small");  // a longer text that starts alike
    // Equal data pointers prove that the text is stored once; comparing the text alone would also
    // pass with two copies.
    EXPECT_EQ(byRef["R3"]->Part.data(), r1.Part.data());
    EXPECT_EQ(byRef["R4"]->Footpr, "Resistor_SMD:R_0805");
    for (const char* ref : {"R2", "R3"}) {
        EXPECT_EQ(byRef[ref]->Footpr, "Resistor_SMD:R_0603_1608Metric") << ref;
        EXPECT_EQ(byRef[ref]->Footpr.data(), r1.Footpr.data()) << ref;
    }
    // Assigning must give R1 a text of its own. If it wrote into the shared bytes, R3 would change
    // too, which the two checks after it would show.
    r1.Footpr = "Resistor_SMD:R_1206";
    r1.Part = "Device:C";
    EXPECT_EQ(byRef["R3"]->Footpr, "Resistor_SMD:R_0603_1608Metric");
    EXPECT_EQ(byRef["R3"]->Part, "Device:R");
}

TEST(Loader, RecognisesLineKindsOnlyWhereTheyBelong) {
    Loaded l;
    // R2 is the one block here that makes a record. The part line and field outside a block are
    // passed over, and the block without a part line leaves nothing. If the "$Sheet" inside it
    // were obeyed, the blocks after it would be read in the wrong state. The last two "$Comp"
    // lines have a blank before or after the word, so they open no block and the "after" field
    // cannot overwrite R2's 1k.
    l.dir.write("a.sch", kHeader +
                             "L Device:R R0\n"    // part line at main level
                             "F 1 \"stray\" H\n"  // field before any part line
                             "$Comp\n"
                             "F 1 \"no part line\" H\n"  // block without a part line
                             "$Sheet\n"                  // inside a block: ignored
                             "$EndComp\n" +
                             Comp("L power:GND #PWR01", "F 1 \"GND\" H\n") +
                             Comp("L Lib#X:R R5", "F 1 \"x\" H\n") +
                             Comp("L Device:R R2", "F 1 \"1k\" H\n") + " $Comp\n" +
                             "$Comp \n"
                             "F 1 \"after\" H\n");
    l.load("a.sch");
    // A '#' keeps a component out whether it stands in the reference, as in #PWR01, or in the part
    // name, as in Lib#X:R.
    EXPECT_EQ(Components(l.doc), (std::vector<Rec>{{"<root>", "R2", "Device:R", "1k", "", ""}}));
}

TEST(Loader, AcceptsCrLfAndRefusesAnyOtherFirstLine) {
    const std::string body = Comp("L Device:R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    // Turns each LF into CR LF, so the same body can be read with either line end.
    auto crlf = [](std::string s) {
        std::string out;
        for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    {
        Loaded l;
        l.dir.write("a.sch", crlf(kHeader + body));
        l.load("a.sch");
        EXPECT_EQ(Components(l.doc).size(), 1u);
        EXPECT_EQ(l.doc.fComp()->Value, "10k");
    }
    // Versions 1 to 4, alone or followed by a space and any text, read alike.
    for (std::string first :
         {"EESchema Schematic File Version 1", "EESchema Schematic File Version 2",
          "EESchema Schematic File Version 3", "EESchema Schematic File Version 4",
          "EESchema Schematic File Version 2 ",
          "EESchema Schematic File Version 2  date 04/07/2010 23:28:30",
          "EESchema Schematic File Version 4 \xB5 \"x\""}) {
        Loaded l;
        // The first line ends in CR LF and the body in LF alone, so this also covers a file with
        // mixed line ends.
        l.dir.write("a.sch", first + "\r\n" + body);
        l.load("a.sch");
        ASSERT_EQ(Components(l.doc).size(), 1u) << first;
        EXPECT_EQ(l.doc.fComp()->Value, "10k");
    }
    // Each of these breaks one part of the rule: a digit outside 1 to 4, something other than a
    // space after the digit, no digit, a leading blank, lower case, or a UTF-8 byte order mark in
    // front. "Version 10" fails because a 0 follows the 1. The byte order mark is a literal of its
    // own because the E after it is a hex digit and would extend the last escape.
    for (std::string first :
         {"EESchema Schematic File Version 0", "EESchema Schematic File Version 5",
          "EESchema Schematic File Version 10", "EESchema Schematic File Version 2x",
          "EESchema Schematic File Version 2\tdate", "EESchema Schematic File Version ",
          "EESchema Schematic File Version", " EESchema Schematic File Version 2",
          "eeschema schematic file version 2",
          "\xEF\xBB\xBF"
          "EESchema Schematic File Version 2"}) {
        Loaded l;
        l.dir.write("a.sch", first + "\n" + body);
        l.port.expect("File a.sch does not begin with \"EEschema schema... version 2\"", kLoadErr,
                      0);
        l.load("a.sch");
        EXPECT_EQ(l.doc.fComp(), nullptr) << first;
        EXPECT_TRUE(Sheets(l.doc).empty()) << "a refused root makes no record";
        EXPECT_TRUE(l.port.logLines.empty());
    }
    {
        // With no first line there is nothing to refuse: the root still gets its sheet record and
        // its log line, and no message box is expected.
        Loaded l;  // an empty file is no failure
        l.dir.write("a.sch", "");
        l.load("a.sch");
        EXPECT_EQ(Sheets(l.doc).size(), 1u);
        EXPECT_EQ(l.port.logLines, std::vector<std::string>{"Reading sheet a.sch"});
    }
}

TEST(Loader, ReadsTheHierarchyDepthFirstWithHeadInsertion) {
    Document doc;
    FakeUserPort port;
    // The loader takes a title just while the caption reads "-", so the port has to start that way
    // for the title check below to hold.
    port.title = "-";
    {
        // The root is given as a bare name and found through the working directory. The inner
        // scope puts the old directory back before the checks, which need no files.
        ScopedCwd cwd(DataFile("hier"));
        LoadSheet(doc, port, "root.sch");
    }
    // The log is in reading order, each sub-sheet being read where its block stands in the parent.
    // The sheet list below is the exact reverse.
    EXPECT_EQ(port.logLines, (std::vector<std::string>{
                                 "Reading sheet root.sch", "Reading sheet power.sch",
                                 "Reading sheet sub/logic.sch", "Reading sheet sub/osc.sch"}));
    EXPECT_EQ(Sheets(doc),
              (std::vector<std::pair<std::string, std::string>>{{"Osc", "sub/osc.sch"},
                                                                {"Logic", "sub/logic.sch"},
                                                                {"Power", "power.sch"},
                                                                {"<root>", "root.sch"}}));
    std::vector<std::string> refs;
    doc.forEachComponent(
        [&](const TKComponent& c) { refs.push_back(c.SheetName + ":" + c.Reference); });
    // C1 comes first because it stands after the sheet blocks in the root and is read last; R1
    // stands before them and is read first. Logic:U2 appears twice, since records with the same
    // reference are not merged.
    EXPECT_EQ(refs, (std::vector<std::string>{"<root>:C1", "Osc:Y1", "Logic:U2", "Logic:U2",
                                              "Power:U1", "<root>:R1"}));
    EXPECT_EQ(port.title, "Test board");
    EXPECT_EQ(port.fileLabel, "(" + DataFile("hier") + "/root.sch)");
    EXPECT_TRUE(port.black);
}

// An empty title counts as taken, because the caption then no longer reads "-" and the sub-sheet's
// title is left alone. A title of "-" leaves the caption open, so "Sub" replaces it. The text is
// what follows the opening quote less its last character, whatever that is: Title "abc without a
// closing quote gives "ab".
TEST(Loader, TakesTheFirstTitleWhileTheLabelReadsDash) {
    struct Case {
        std::string name;
        std::string root;   // content after the header
        std::string sub;    // content after the header
        std::string title;  // expected caption
        bool taken;
    } cases[] = {
        {"root title", "Title \"My board\"\n", "Title \"Sub\"\n", "My board", true},
        {"empty title stays", "Title \"\"\n", "Title \"Sub\"\n", "", true},
        {"title from the sub-sheet", "", "Title \"Sub\"\n", "Sub", true},
        {"no title anywhere", "", "", "-", false},
        {"a dash title is replaced later", "Title \"-\"\n", "Title \"Sub\"\n", "Sub", true},
        {"last character dropped whatever it is", "Title \"abc\n", "", "ab", true},
        {"title inside a block is ignored", "$Comp\nTitle \"x\"\n$EndComp\n", "", "-", false},
    };
    for (const Case& c : cases) {
        Loaded l;
        // The sheet block follows the case's own text, so a title in the root is met before the
        // one in b.sch.
        l.dir.write("a.sch",
                    kHeader + c.root + "$Sheet\nF0 \"S\" 60\nF1 \"b.sch\" 60\n$EndSheet\n");
        l.dir.write("b.sch", kHeader + c.sub);
        // A recognisable starting value, so the check below can tell a label that was never set
        // from one that was.
        l.port.fileLabel = "old";
        l.load("a.sch");
        EXPECT_EQ(l.port.title, c.title) << c.name;
        EXPECT_EQ(l.port.black, c.taken) << c.name;
        if (!c.taken) {
            EXPECT_EQ(l.port.fileLabel, "old") << c.name;
        }
    }
    Loaded l;
    l.dir.write("a.sch", kHeader + "$Sheet\nF1 \"b.sch\" 60\n$EndSheet\n");
    l.dir.write("b.sch", kHeader + "Title \"Sub\"\n");
    l.load("a.sch");
    // The label names the file that supplied the title, here the sub-sheet and not the root.
    EXPECT_EQ(l.port.fileLabel, "(" + l.dir.file("b.sch") + ")");
}

TEST(Loader, SheetBlocksNameAndReadTheirFilesAtOnce) {
    Loaded l;
    l.dir.write("a.sch",
                kHeader + Comp("L R R1", "") +
                    "$Sheet\nF1 \"b.sch\" 60\nF0 \"Late\" 60\n$EndSheet\n"  // file before name
                    "$Sheet\nF0 \"Twice\" 60\nF1 \"b.sch\" 60\n$EndSheet\n"
                    "$Sheet\nF0 \"<root>\" 60\nF1 \"c \"name\".sch\" 60\n$EndSheet\n"
                    "$Sheet\nF0 \"Gone\" 60\nF1 \"missing.sch\" 60\n$EndSheet\n" +
                    Comp("L R R9", ""));
    l.dir.write("b.sch", kHeader + Comp("L C C1", ""));
    l.dir.write("c \"name\".sch", kHeader + Comp("L D D1", ""));
    l.port.expect("File not found missing.sch", kLoadErr, 0);
    l.load("a.sch");
    std::vector<std::string> refs;
    l.doc.forEachComponent(
        [&](const TKComponent& c) { refs.push_back(c.SheetName + ":" + c.Reference); });
    // From the end backwards: R1 is read first, then b.sch at its F1 line, when the sheet still
    // has no name, which gives ":C1". The second block has its name by then and gives "Twice:C1".
    // The third file name runs to the last quote of the line, so c "name".sch is found, and R9
    // shows that reading goes on after the missing file.
    EXPECT_EQ(refs,
              (std::vector<std::string>{"<root>:R9", "<root>:D1", "Twice:C1", ":C1", "<root>:R1"}));
    // The four are the root, b.sch twice and c "name".sch; the missing file gets no sheet record.
    EXPECT_EQ(Sheets(l.doc).size(), 4u) << "a sheet named <root> must not empty the lists";
}

TEST(Loader, MissingRootChangesNothing) {
    Loaded l;
    l.dir.write("a.sch", kHeader + Comp("L R R1", ""));
    l.load("a.sch");
    // Clears the line logged by the first load, so that the empty log below speaks for the failed
    // load alone.
    l.port.logLines.clear();
    l.port.expect("File not found nothere.sch", kLoadErr, 0);
    l.load("nothere.sch");
    // R1 from the first load is still there: the old document is not emptied when the new root
    // cannot be found.
    EXPECT_EQ(Components(l.doc).size(), 1u);
    EXPECT_TRUE(l.port.logLines.empty());
    EXPECT_EQ(l.port.title, "-");
}

TEST(Loader, ResolvesASubSheetBesideItsParentWhenTheWorkingDirectoryHasNone) {
    Loaded l;
    l.dir.write("proj/a.sch", kHeader + "$Sheet\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n");
    l.dir.write("proj/b.sch", kHeader + Comp("L R R1", ""));
    l.load("proj/a.sch");
    // The record holds the path at which the file was found, not the bare b.sch written in the
    // block.
    EXPECT_EQ(Sheets(l.doc).front(), (std::pair<std::string, std::string>{"B", "proj/b.sch"}));
    EXPECT_EQ(l.port.logLines.back(), "Reading sheet proj/b.sch");

    // The project's own file comes before a same-named one in the working directory, and
    // the root's folder before the folder of the sheet that names the file.
    Loaded here;
    here.dir.write("proj/a.sch", kHeader + "$Sheet\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n" +
                                     "$Sheet\nF0 \"S\" 60\nF1 \"sub/s.sch\" 60\n$EndSheet\n");
    here.dir.write("proj/b.sch", kHeader + Comp("L R R1", ""));
    here.dir.write("b.sch", kHeader + Comp("L R R2", ""));
    here.dir.write("proj/sub/s.sch", kHeader + "$Sheet\nF0 \"X\" 60\nF1 \"x.sch\" 60\n$EndSheet\n");
    here.dir.write("proj/x.sch", kHeader + Comp("L R R3", ""));
    here.dir.write("proj/sub/x.sch", kHeader + Comp("L R R4", ""));
    here.load("proj/a.sch");
    std::vector<std::string> refs;
    here.doc.forEachComponent([&](const TKComponent& c) { refs.push_back(c.Reference.str()); });
    // R1 is from proj/b.sch and R3 from proj/x.sch. R2 would mean that the working directory had
    // won, R4 that the folder of the referring sheet had come before the root's.
    EXPECT_EQ(refs, (std::vector<std::string>{"R3", "R1"}));
}

TEST(Loader, RefusesASheetThatRefersBackToItselfButReadsRepeatsInOtherBranches) {
    Loaded l;
    // The second block spells the same file as "./b.sch". Refusal goes by the chain of open
    // sheets, so a second branch may read b.sch again once the first is finished.
    l.dir.write("a.sch", kHeader + "$Sheet\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n" +
                             "$Sheet\nF0 \"B2\" 60\nF1 \"./b.sch\" 60\n$EndSheet\n" +
                             Comp("L R R1", ""));
    l.dir.write("b.sch",
                kHeader + "$Sheet\nF0 \"C\" 60\nF1 \"c.sch\" 60\n$EndSheet\n" + Comp("L R R2", ""));
    l.dir.write("c.sch", kHeader + "$Sheet\nF0 \"Self\" 60\nF1 \"c.sch\" 60\n$EndSheet\n" +
                             "$Sheet\nF0 \"Up\" 60\nF1 \"./a.sch\" 60\n$EndSheet\n" +
                             Comp("L R R3", ""));
    // Each names the file as it was found: beside the sheet that refers to it.
    l.port.expectPrefix("File c.sch refers back to itself", kLoadErr, 0);
    // The first two boxes come from branch B. In branch B2 the sheet was opened as "./b.sch" and
    // that prefix carries on, so c.sch is named "./c.sch" and its "./a.sch" becomes "././a.sch".
    // Both are still recognised as files already open, so the spelling does not decide.
    l.port.expectPrefix("File ./a.sch refers back to itself", kLoadErr, 0);
    l.port.expectPrefix("File ./c.sch refers back to itself", kLoadErr, 0);
    l.port.expectPrefix("File ././a.sch refers back to itself", kLoadErr, 0);
    l.load("a.sch");
    std::vector<std::string> refs;
    l.doc.forEachComponent(
        [&](const TKComponent& c) { refs.push_back(c.SheetName + ":" + c.Reference); });
    // b.sch and c.sch are read once in each branch, and R3 stands after R2 here because b.sch
    // names c.sch before its own component.
    EXPECT_EQ(refs, (std::vector<std::string>{"<root>:R1", "B2:R2", "C:R3", "B:R2", "C:R3"}));
}

// A component block needs no "$EndComp" for its record to count, and the '#' rule still applies to
// an unfinished one. A sheet block without an F1 line reads no file and raises no box, while an F1
// line with nothing after the quote looks for a file with an empty name. Without a closing quote
// the rest of the line is the name.
TEST(Loader, StopsAtTheEndOfTheFileInsideABlock) {
    struct Case {
        std::string tail;
        std::vector<Rec> comps;
        std::string box;  // expected message box, if any
    } cases[] = {
        {"$Comp\nL R R1\nF 1 \"10k\" H\n", {{"<root>", "R1", "R", "10k", "", ""}}, ""},
        {"$Comp\nL power:GND #PWR1\n", {}, ""},
        {"$Sheet\nF0 \"x\"\n", {}, ""},
        {"$Sheet\nF1 \"", {}, "File not found "},
        {"$Sheet\nF1 \"no-closing-quote.sch\n", {}, "File not found no-closing-quote.sch"},
    };
    for (const Case& c : cases) {
        Loaded l;
        l.dir.write("a.sch", kHeader + c.tail);
        if (!c.box.empty()) l.port.expect(c.box, kLoadErr, 0);
        l.load("a.sch");
        EXPECT_EQ(Components(l.doc), c.comps) << c.tail;
    }
}

TEST(Loader, AFileThatCannotBeReadEndsTheLoadWithAnIoError) {
    // Permission bits do not stop the superuser from reading, so the load would succeed and the
    // test would fail for no fault of the loader.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files without permission";
    Loaded l;
    l.dir.write("a.sch", kHeader + Comp("L R R1", "") +
                             "$Sheet\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n" +
                             Comp("L R R2", ""));
    std::string b = l.dir.write("b.sch", kHeader);
    ::chmod(b.c_str(), 0);
    EXPECT_THROW(l.load("a.sch"), IoError);
    // R1 was read before the sheet block and stays; the error leaves the load before R2 is
    // reached.
    EXPECT_EQ(Components(l.doc).size(), 1u);
}

TEST(Loader, ADirectoryEndsTheLoadWithAnIoError) {
    Loaded l;
    // The name exists, so this is no "File not found" case: the loader finds d.sch, and the
    // failure comes as an IoError that ends the load instead of a message box.
    std::filesystem::create_directory(l.dir.path() / "d.sch");
    l.dir.write("a.sch", kHeader + Comp("L R R1", "") +
                             "$Sheet\nF0 \"B\" 60\nF1 \"d.sch\" 60\n$EndSheet\n" +
                             Comp("L R R2", ""));
    try {
        l.load("a.sch");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("d.sch"), std::string::npos);
    }
    EXPECT_EQ(Components(l.doc).size(), 1u);
    // The root and d.sch: the sheet record is made before the file's content is read, so it
    // remains after the error.
    EXPECT_EQ(Sheets(l.doc).size(), 2u);
}

namespace {

// The named fields of a record as (name, text), in the record's order.
std::vector<std::pair<std::string, std::string>> NamedOf(const Document& doc,
                                                         const TKComponent& c) {
    std::vector<std::pair<std::string, std::string>> out;
    // A field stores an index into the name table of its document, so the record must belong to
    // the document passed in.
    for (const NamedField& f : c.Named) out.emplace_back(doc.fieldNames().name(f.name), f.text);
    return out;
}

}  // namespace

TEST(Loader, ReadsNamedFieldsByTheirExactName) {
    using Named = std::vector<std::pair<std::string, std::string>>;
    // A named field needs a number from 4 up, exactly one space before it, and a closed, non-empty
    // quoted name after the text. Thus "F 4a" and "F  4" give nothing, nor does a name without its
    // closing quote. Backslashes stay in both text and name, and a repeated name replaces the
    // earlier text, so fields 4 and 6 both named "P" leave one entry with "new".
    struct Case {
        const char* name;
        std::string fields;
        Named expected;
    } cases[] = {
        {"KiCad 5 shape",
         "F 4 \"Bourns\" H 2800 6250 60  0001 C CNN \"Manufacturer\"\n",
         {{"Manufacturer", "Bourns"}}},
        {"names differing in case stay apart",
         "F 4 \"a\" H 0 0 50  0001 C CNN \"MPN\"\nF 5 \"b\" H 0 0 50  0001 C CNN \"mpn\"\n",
         {{"MPN", "a"}, {"mpn", "b"}}},
        {"escaped quotes in text and name are kept",
         "F 7 \"3\\\" x\" H 0 0 50  0001 C CNN \"Size \\\"in\\\"\"\n",
         {{"Size \\\"in\\\"", "3\\\" x"}}},
        {"a later line of one name wins",
         "F 4 \"old\" H 0 0 50  0001 C CNN \"P\"\nF 6 \"new\" H 0 0 50  0001 C CNN \"P\"\n",
         {{"P", "new"}}},
        {"lines without a name, with an empty name or cut off are no named field",
         "F 4 \"x\" H 0 0 50  0001 C CNN\nF 5 \"x\" H 0 0 50  0001 C CNN \"\"\n"
         "F 6 \"x\" H 0 0 50  0001 C CNN \"Cut\nF 8 \"cut\n",
         {}},
        {"fields 0 to 3 and malformed numbers are not named",
         "F 0 \"R1\" H 0 0 50  0000 C CNN \"Ref\"\nF 3 \"d\" H 0 0 50  0001 C CNN \"Datasheet\"\n"
         "F 4a \"x\" H 0 0 50  0001 C CNN \"N\"\nF  4 \"x\" H 0 0 50  0001 C CNN \"N\"\n",
         {}},
        {"field 10 and up", "F 12 \"v\" H 0 0 50  0001 C CNN \"Twelve\"\n", {{"Twelve", "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l;
        l.dir.write("a.sch", "EESchema Schematic File Version 4\n" + Comp("L R R1", c.fields));
        l.load("a.sch");
        ASSERT_NE(l.doc.fComp(), nullptr);
        EXPECT_EQ(NamedOf(l.doc, *l.doc.fComp()), c.expected);
    }
}

TEST(Loader, OneNameIndexPerDistinctNameAcrossTheHierarchy) {
    Loaded l;
    l.dir.write("a.sch", kHeader + Comp("L R R1", "F 4 \"1\" H 0 0 50  0001 C CNN \"MPN\"\n") +
                             "$Sheet\nF0 \"S\" 60\nF1 \"b.sch\" 60\n$EndSheet\n");
    l.dir.write("b.sch", kHeader + Comp("L R R2",
                                        "F 4 \"x\" H 0 0 50  0001 C CNN \"Maker\"\n"
                                        "F 5 \"2\" H 0 0 50  0001 C CNN \"MPN\"\n"));
    l.load("a.sch");
    // Indices follow the order in which names are first met: MPN in a.sch, then Maker in b.sch.
    // The second MPN adds no entry.
    EXPECT_EQ(l.doc.fieldNames().all(), (std::vector<std::string>{"MPN", "Maker"}));
    const TKComponent& r1 = *l.doc.findComponent("R1");
    const TKComponent& r2 = *l.doc.findComponent("R2");
    ASSERT_EQ(r1.Named.size(), 1u);
    // MPN is R1's first named field but R2's second, since a record keeps the order of its own
    // lines; both must hold the same index.
    EXPECT_EQ(r1.Named[0].name, r2.Named[1].name);
    EXPECT_EQ(NamedOf(l.doc, r2),
              (std::vector<std::pair<std::string, std::string>>{{"Maker", "x"}, {"MPN", "2"}}));

    // A new load starts a new table.
    l.dir.write("c.sch", kHeader + Comp("L R R3", "F 4 \"y\" H 0 0 50  0001 C CNN \"Other\"\n"));
    l.load("c.sch");
    // Comparing the whole table shows that MPN and Maker are gone, so an index kept from an
    // earlier load must not be looked up after a new one.
    EXPECT_EQ(l.doc.fieldNames().all(), std::vector<std::string>{"Other"});
}
