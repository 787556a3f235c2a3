// Files that no schematic editor writes: binary data, NUL bytes, huge lines, very deep
// hierarchies, odd names and line ends, special files. Each must give a clear message or a
// correct load, never a crash or a hang.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeUserPort.h"
#include "IoError.h"
#include "LoadedFolder.h"
#include "SchematicLoader.h"
#include "SchematicSaver.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

// Sheet, reference and the three field texts of every record, in list order.
std::vector<std::string> Records(const Document& doc) {
    std::vector<std::string> out;
    doc.forEachComponent([&](const TKComponent& c) {
        out.push_back(c.SheetName + "|" + c.Reference + "|" + c.Part + "|" + c.Value + "|" +
                      c.Footpr + "|" + c.UserField);
    });
    return out;
}

std::vector<std::string> SheetFiles(const Document& doc) {
    std::vector<std::string> out;
    doc.forEachSheet([&](const TKSheet& s) { out.push_back(s.SheetName + "|" + s.FileName); });
    return out;
}

std::string Comp(const std::string& partLine, const std::string& fields = "") {
    return "$Comp\n" + partLine + "\nU 1 1 5A1B2C3D\nP 1000 1000\n" + fields +
           "\t1    1000 1000\n\t1    0    0    -1  \n$EndComp\n";
}

std::string SheetBlock(const std::string& name, const std::string& file) {
    return "$Sheet\nS 4000 1000 1500 1000\nF0 \"" + name + "\" 60\nF1 \"" + file +
           "\" 60\n$EndSheet\n";
}

// Deterministic noise with every byte value, NUL, CR and LF included.
std::string Noise(std::size_t size) {
    std::string out(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return out;
}

std::string WithLineEnds(const std::string& lf, const std::string& eol) {
    std::string out;
    for (char c : lf) out += c == '\n' ? eol : std::string(1, c);
    return out;
}

}  // namespace

TEST(HostileInput, BinaryBytesAreRefusedAtTheHeaderOrCarriedThroughExactly) {
    const std::string nul("\0", 1);
    const std::string odd = nul + "\x01\x7F\x80\xA0\xE9\xFF";  // control, Latin-1 and 0xFF bytes
    struct Case {
        std::string name;
        std::string bytes;
        bool refused;
        std::vector<std::string> records;
    } cases[] = {
        {"noise", Noise(64 * 1024), true, {}},
        {"NUL after the header text", "EESchema Schematic File Version 2" + nul + "\n", true, {}},
        {"NUL in every recognised line",
         kHeader + Comp("L Dev" + nul + ":R R" + nul + "1",
                        "F 1 \"1" + nul + "k\" H 0 0 50  0000 C CNN\nF 2 \"" + odd +
                            "\" H 0 0 50  0001 C CNN\nF 3 \"" + odd + "\n"),
         false,
         {"<root>|R" + nul + "1|Dev" + nul + ":R|1" + nul + "k|" + odd + "|" + odd}},
        {"noise between blocks",
         kHeader + Comp("L R R1") + Noise(256 * 1024) + "\n" + Comp("L C C1"),
         false,
         {"<root>|C1|C|||", "<root>|R1|R|||"}},
    };
    for (const Case& c : cases) {
        Loaded l;
        l.dir.write("a.sch", c.bytes);
        if (c.refused)
            l.port.expect("File a.sch does not begin with \"EEschema schema... version 2\"",
                          kLoadErr, 0);
        l.load("a.sch");
        // A refused root leaves the document as it was: empty here.
        EXPECT_EQ(SheetFiles(l.doc),
                  c.refused ? std::vector<std::string>{} : std::vector<std::string>{"<root>|a.sch"})
            << c.name;
        EXPECT_EQ(Records(l.doc), c.records) << c.name;
    }

    Loaded sub;  // a binary sub-sheet is refused and its parent goes on
    sub.dir.write("a.sch", kHeader + SheetBlock("Bin", "bin.sch") + Comp("L R R2"));
    sub.dir.write("bin.sch", Noise(4096));
    sub.port.expect("File bin.sch does not begin with \"EEschema schema... version 2\"", kLoadErr,
                    0);
    sub.load("a.sch");
    EXPECT_EQ(Records(sub.doc), std::vector<std::string>{"<root>|R2|R|||"});
    EXPECT_EQ(SheetFiles(sub.doc), (std::vector<std::string>{"Bin|bin.sch", "<root>|a.sch"}));
}

TEST(HostileInput, AHundredMegabyteLineIsReadWholeAndTheFileGoesOn) {
    const std::size_t size = 100u * 1024 * 1024;
    std::string value(size, 'x');
    value[0] = 'A';
    value[size - 1] = 'Z';
    Loaded l;
    l.dir.write("a.sch", kHeader + Comp("L R R1", "F 1 \"" + value + "\" H 0 0 50  0000 C CNN\n") +
                             Comp("L C C1", "F 1 \"100n\" H 0 0 50  0000 C CNN\n"));
    l.load("a.sch");
    ASSERT_EQ(l.doc.componentCount(), 2u);
    EXPECT_EQ(l.doc.fComp()->Reference, "C1");
    EXPECT_EQ(l.doc.fComp()->Value, "100n");
    const std::string_view big = l.doc.fComp()->ps->Value;
    ASSERT_EQ(big.size(), size);
    EXPECT_TRUE(big == value);  // not EXPECT_EQ: a failure would print 100 MB
}

// One open file per level: the test raises the soft limit on open files as the program
// does, and keeps the chain within what the hard limit allows.
TEST(HostileInput, AThousandSheetsDeepChainLoadsEveryLevel) {
    rlimit lim{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &lim), 0);
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);
    ::getrlimit(RLIMIT_NOFILE, &lim);
    int depth = 1000;
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < 1100) {
        depth = static_cast<int>(lim.rlim_cur) - 100;
        std::cout << "open-file limit " << lim.rlim_cur << ": chain kept at " << depth
                  << " levels\n";
    }
    ASSERT_GT(depth, 100);

    Loaded l;
    auto name = [](int i) { return "level" + std::to_string(i) + ".sch"; };
    for (int i = 0; i < depth; ++i) {
        std::string body = kHeader + Comp("L R R" + std::to_string(i));
        if (i + 1 < depth) body += SheetBlock("S" + std::to_string(i + 1), name(i + 1));
        l.dir.write(name(i), body);
    }
    l.load(name(0));
    ASSERT_EQ(l.doc.sheetCount(), static_cast<std::size_t>(depth));
    ASSERT_EQ(l.doc.componentCount(), static_cast<std::size_t>(depth));
    EXPECT_EQ(l.port.logLines.size(), static_cast<std::size_t>(depth));
    EXPECT_EQ(l.port.logLines.back(), "Reading sheet " + name(depth - 1));
    const std::string deepest = std::to_string(depth - 1);
    EXPECT_EQ(l.doc.fComp()->Reference, "R" + deepest);
    EXPECT_EQ(l.doc.fComp()->SheetName, "S" + deepest);
    EXPECT_EQ(l.doc.fSheet()->FileName, name(depth - 1));
}

TEST(HostileInput, EveryKindOfLineEndGivesTheSameDocument) {
    const std::string root = kHeader + "Title \"Board\"\n" +
                             Comp("L Device:R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n") +
                             SheetBlock("Sub", "b.sch") + Comp("L Device:C C1");
    const std::string sub = kHeader + Comp("L Device:D D1", "F 2 \"SOD\" H 0 0 50  0000 C CNN\n");
    Loaded plain;
    plain.dir.write("a.sch", root);
    plain.dir.write("b.sch", sub);
    plain.load("a.sch");
    ASSERT_EQ(plain.doc.componentCount(), 3u);

    std::string mixed;  // LF, CR LF and lone CR by turns
    const char* ends[] = {"\n", "\r\n", "\r"};
    int k = 0;
    for (char c : root) mixed += c == '\n' ? std::string(ends[k++ % 3]) : std::string(1, c);
    struct Case {
        std::string name;
        std::string root, sub;
    } cases[] = {
        {"CR only", WithLineEnds(root, "\r"), WithLineEnds(sub, "\r")},
        {"CR LF", WithLineEnds(root, "\r\n"), WithLineEnds(sub, "\r\n")},
        {"mixed, no end on the last line", mixed.substr(0, mixed.size() - 1), sub},
    };
    for (const Case& c : cases) {
        Loaded l;
        l.dir.write("a.sch", c.root);
        l.dir.write("b.sch", c.sub);
        l.load("a.sch");
        EXPECT_EQ(Records(l.doc), Records(plain.doc)) << c.name;
        EXPECT_EQ(SheetFiles(l.doc), SheetFiles(plain.doc)) << c.name;
        EXPECT_EQ(l.port.title, "Board") << c.name;
    }
}

TEST(HostileInput, NamesWithSpacesAndNonAsciiBytesAreUsedExactly) {
    const std::string folder = "my project \xC3\xA9\xE9";     // UTF-8 é, then a Latin-1 é
    const std::string rootName = folder + "/root  file.sch";  // two spaces
    const std::string subName = "sub \xFF\x01 sheet.sch";
    Loaded l;
    l.dir.write(rootName, kHeader + "Title \"T\"\n" + SheetBlock("Sheet \xE9", subName));
    l.dir.write(folder + "/" + subName, kHeader + Comp("L R R1"));
    l.load(rootName);
    EXPECT_EQ(l.port.logLines,
              (std::vector<std::string>{"Reading sheet " + rootName,
                                        "Reading sheet " + folder + "/" + subName}));
    EXPECT_EQ(Records(l.doc), std::vector<std::string>{"Sheet \xE9|R1|R|||"});
    EXPECT_EQ(l.port.fileLabel, "(" + l.dir.file(rootName) + ")");
}

// Opening a FIFO would wait for a writer for ever, and a device such as /dev/zero never
// ends; neither is a schematic.
TEST(HostileInput, SpecialFilesEndTheLoadWithAnErrorInsteadOfHanging) {
    struct Case {
        std::string name;
        std::string target;  // what the sheet file line names
    } cases[] = {
        {"FIFO", "pipe.sch"},
        {"endless device", "/dev/zero"},
    };
    for (const Case& c : cases) {
        Loaded l;
        ASSERT_EQ(::mkfifo(l.dir.file("pipe.sch").c_str(), 0600), 0);
        l.dir.write("a.sch", kHeader + Comp("L R R1") + SheetBlock("S", c.target) + Comp("L R R2"));
        try {
            l.load("a.sch");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.target), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Records(l.doc), std::vector<std::string>{"<root>|R1|R|||"}) << c.name;
    }
}

// Blocks that the loader reads in its own way must come back from a save with every edit
// stored and no line broken: several part lines in one block (each starts a component for
// the loader), and field lines without closing quote (the loader takes the whole rest).
TEST(HostileInput, SavingOddBlocksStoresEveryEditAndBreaksNoLine) {
    struct Edit {
        std::string ref;
        int column;  // 3 Value, 4 Footprint
        std::string text;
    };
    struct Case {
        std::string name;
        std::string block;
        std::vector<Edit> edits;
        std::string saved;
    } cases[] = {
        {"a second part line after an unedited one",
         "$Comp\nL R R1\nF 1 \"1k\" H\nL R R2\nF 1 \"2k\" H\n$EndComp\n",
         {{"R2", 3, "22k"}},
         "$Comp\nL R R1\nF 1 \"1k\" H\nL R R2\nF 1 \"22k\" H\n$EndComp\n"},
        {"the first of two part lines lacks the edited field",
         "$Comp\nL R R1\nP 10 20\nL R R2\nF 1 \"2k\" H\n$EndComp\n",
         {{"R1", 3, "11k"}, {"R2", 3, "22k"}},
         "$Comp\nL R R1\nP 10 20\nF 1 \"11k\" H 10 20 50  0001 C CNN\nL R R2\nF 1 \"22k\" H\n"
         "$EndComp\n"},
        {"an unfinished line ending in a backslash is not copied into another",
         "$Comp\nL R R1\nF 1 \"1k\" H\nF 1 \"a\\\nF 2 \"\" H\n$EndComp\n",
         {{"R1", 4, "SOT"}},
         "$Comp\nL R R1\nF 1 \"1k\" H\nF 1 \"a\\\nF 2 \"SOT\" H\n$EndComp\n"},
        {"an unfinished line with an unedited text stays as it is",
         "$Comp\nL R R1\nF 1 \"10k\nF 2 \"\" H\n$EndComp\n",
         {{"R1", 4, "SOT"}},
         "$Comp\nL R R1\nF 1 \"10k\nF 2 \"SOT\" H\n$EndComp\n"},
    };
    for (const Case& c : cases) {
        Loaded l;
        l.dir.write("a.sch", kHeader + c.block);
        l.load("a.sch");
        for (const Edit& e : c.edits) {
            PKComponent rec = l.doc.findComponent(e.ref);
            ASSERT_NE(rec, nullptr) << c.name;
            (e.column == 3 ? rec->Value : rec->Footpr) = e.text;
            rec->Modified = true;
        }
        l.port.red = true;
        {
            ScopedCwd cwd(l.dir.path());
            SaveSchematics(l.doc, l.port);
        }
        EXPECT_EQ(ReadFile(l.dir.file("a.sch")), kHeader + c.saved) << c.name;

        Loaded again;  // the reload sees every edit
        again.dir.write("a.sch", kHeader + c.saved);
        again.load("a.sch");
        for (const Edit& e : c.edits) {
            PKComponent rec = again.doc.findComponent(e.ref);
            ASSERT_NE(rec, nullptr) << c.name;
            EXPECT_EQ(e.column == 3 ? rec->Value : rec->Footpr, e.text) << c.name;
        }
    }
}
