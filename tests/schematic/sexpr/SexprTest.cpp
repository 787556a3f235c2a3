// .kicad_sch hierarchies: rows, instances, editing in place, added properties, refusals,
// and a round trip over the real files of the S-expression corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "ByteSearch.h"
#include "Corpus.h"
#include "IoError.h"
#include "SaverTest.h"
#include "SexprScan.h"
#include "SexprSymbols.h"
#include "SexprTree.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

std::string Replace(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// tests/data/sexpr: the root holds R1 and a power symbol; the sheets Left and Right both
// use amp.kicad_sch, whose C1 has an instance per use (C1, C2) beside a dead one, and whose
// U1 (unit 2) has one for Left only.
struct SexprSession : SaveSession {
    SexprSession() {
        CopyFixture(*this, "sexpr");
        load("root.kicad_sch");
    }
    TKComponent& find(std::string_view sheet, std::string_view ref) {
        for (PKComponent c = doc.fComp(); c; c = c->ps)
            if (c->SheetName == sheet && c->Reference == ref) return *c;
        throw std::runtime_error("no record " + std::string(ref));
    }
    void set(TKComponent& c, const std::string& column, const std::string& text) {
        const std::uint32_t name = doc.fieldNames().add(column);
        doc.forEachInGroup(c, [&](TKComponent& m) {
            if (column == "Value")
                m.Value = text;
            else if (column == "Footprint")
                m.Footpr = text;
            else
                SetNamedField(m, name, text);
            m.Modified = true;
        });
        port.red = true;
    }
};

}  // namespace

TEST(Sexpr, RowsAreTheUsesOfPlacedSymbolsNamedByTheirInstances) {
    SexprSession s;
    EXPECT_EQ(s.port.title, "Amplifiers");
    EXPECT_EQ(s.doc.format(), SchematicFormat::Sexpr);
    struct Row {
        std::string sheet, ref, part, value, footprint, id;
        std::uint32_t unit;
    };
    const std::vector<Row> expected = {
        {"<root>", "R1", "Device:R", "10k", "", "/aaaaaaaa-0000-0000-0000-000000000001", 1},
        {"Left", "C1", "Device:C",
         "4.7\"\xC2\xB5"
         "F",
         "Capacitor_SMD:C_0603_1608Metric",
         "/22222222-0000-0000-0000-00000000000a/cccccccc-0000-0000-0000-000000000001", 1},
        {"Left", "U1", "Amplifier_Operational:TL072", "TL072", "",
         "/22222222-0000-0000-0000-00000000000a/cccccccc-0000-0000-0000-000000000002", 2},
        {"Right", "C2", "Device:C",
         "4.7\"\xC2\xB5"
         "F",
         "Capacitor_SMD:C_0603_1608Metric",
         "/22222222-0000-0000-0000-00000000000b/cccccccc-0000-0000-0000-000000000001", 1},
        {"Right", "U1", "Amplifier_Operational:TL072", "TL072", "",
         "/22222222-0000-0000-0000-00000000000b/cccccccc-0000-0000-0000-000000000002", 2},
    };
    ASSERT_EQ(s.doc.componentCount(), expected.size());
    for (std::uint32_t serial = 0; serial < expected.size(); ++serial) {
        const Row& e = expected[serial];
        SCOPED_TRACE(e.id);
        const TKComponent& c = *s.doc.recordOf(serial);
        EXPECT_EQ(c.SheetName, e.sheet);
        EXPECT_EQ(c.Reference, e.ref);
        EXPECT_EQ(c.Part, e.part);
        EXPECT_EQ(c.Value, e.value);
        EXPECT_EQ(c.Footpr, e.footprint);
        EXPECT_EQ(c.Unit, e.unit);
        EXPECT_EQ(InstanceId(c), e.id);
    }
    // Escapes are read as KiCad reads them; other properties are named columns.
    const std::optional<std::uint32_t> mpn = s.doc.fieldNames().find("MPN");
    ASSERT_TRUE(mpn);
    EXPECT_EQ(*FindNamedField(*s.doc.recordOf(1), *mpn), "GRM188A");
    // Both uses of a block are one component.
    int members = 0;
    s.doc.forEachInGroup(s.find("Right", "C2"), [&](TKComponent&) { ++members; });
    EXPECT_EQ(members, 2);
}

// Only the bytes between the quotes of edited values change; an untouched value keeps its
// escapes; a property the symbol lacks is added after its last one, hidden.
TEST(Sexpr, AnEditReplacesValueBytesInPlaceAndAddsMissingProperties) {
    SexprSession s;
    const std::string amp = s.read("amp.kicad_sch");
    const std::string root = s.read("root.kicad_sch");
    s.set(s.find("Right", "C2"), "Value",
          "1\xC2\xB5"
          "F \"x\"\nnext");
    s.set(s.find("Left", "U1"), "Tolerance", "5%");

    s.save();

    std::string expected = Replace(amp,
                                   "\"4.7\\\"\xC2\xB5"
                                   "F\"",
                                   "\"1\xC2\xB5"
                                   "F \\\"x\\\"\\nnext\"");
    expected = Replace(expected,
                       "    (property \"Datasheet\" \"\" (at 60 30 0)\n"
                       "      (effects (font (size 1.27 1.27)) hide)\n"
                       "    )\n",
                       "    (property \"Datasheet\" \"\" (at 60 30 0)\n"
                       "      (effects (font (size 1.27 1.27)) hide)\n"
                       "    )\n"
                       "    (property \"Tolerance\" \"5%\" (at 60 30 0)\n"
                       "      (effects (font (size 1.27 1.27)) hide)\n"
                       "    )\n");
    EXPECT_EQ(s.read("amp.kicad_sch"), expected);
    EXPECT_EQ(s.read("amp.kicad_sch.zlvsav"), amp);
    EXPECT_EQ(s.read("root.kicad_sch"), root);
    EXPECT_FALSE(s.exists("root.kicad_sch.zlvsav"));

    Document again;
    FakeUserPort port;
    port.title = "-";
    {
        ScopedCwd cwd(s.dir.path());
        LoadSheet(again, port, "root.kicad_sch");
    }
    EXPECT_EQ(again.recordOf(3)->Value,
              "1\xC2\xB5"
              "F \"x\"\nnext");
}

// Symbols copied without a new uuid are rows of their own, told apart by their order in
// the file: an edit of the third lands in the third.
TEST(Sexpr, SymbolsThatShareAUuidAreRowsOfTheirOwn) {
    auto symbol = [](std::string_view uuid, std::string_view ref, std::string_view value) {
        return "  (symbol (lib_id \"Device:R\") (at 0 0 0) (unit 1) (uuid \"" + std::string(uuid) +
               "\")\n    (property \"Reference\" \"" + std::string(ref) +
               "\" (at 0 0 0))\n    (property \"Value\" \"" + std::string(value) +
               "\" (at 0 0 0))\n  )\n";
    };
    const std::string file = "(kicad_sch (version 20230121) (generator eeschema) (uuid \"r\")\n" +
                             symbol("u1", "R1", "1k") + symbol("u2", "R4", "4k") +
                             symbol("u1", "R2", "2k") + symbol("u1", "R3", "3k") + ")\n";
    SaveSession s;
    s.write("root.kicad_sch", file);
    s.load("root.kicad_sch");
    std::map<std::string, std::pair<std::string, std::uint32_t>> rows;  // ref: uuid, twin
    for (PKComponent c = s.doc.fComp(); c; c = c->ps)
        rows[c->Reference.str()] = {c->Stamp.str(), c->Twin};
    const std::map<std::string, std::pair<std::string, std::uint32_t>> expected = {
        {"R1", {"u1", 0}}, {"R2", {"u1", 1}}, {"R3", {"u1", 2}}, {"R4", {"u2", 0}}};
    EXPECT_EQ(rows, expected);

    TKComponent& r3 = s.record("R3");
    r3.Value = "9k";
    r3.Modified = true;
    s.port.red = true;
    s.save();
    EXPECT_EQ(s.read("root.kicad_sch"), Replace(file, "\"3k\"", "\"9k\""));
}

// A hidden property added in the layout of each KiCad version, line ends kept.
TEST(Sexpr, AnAddedPropertyTakesTheLayoutOfItsFile) {
    struct Case {
        const char* name;
        std::string file;   // one placed symbol, its last property last
        std::string added;  // what follows that property's ")"
    } cases[] = {
        {"KiCad 6",
         "(kicad_sch (version 20211123) (generator eeschema)\n"
         "  (uuid 1)\n"
         "  (symbol (lib_id \"Device:R\") (at 10 20 0) (unit 1)\n"
         "    (uuid 2)\n"
         "    (property \"Reference\" \"R1\" (id 0) (at 10 20 0))\n"
         "    (property \"Value\" \"1k\" (id 1) (at 10 20 0))\n"
         "    (property \"MPN\" \"\" (id 4) (at 10 20 0))\n"
         "  )\n"
         ")\n",
         "\n    (property \"Tolerance\" \"5%\" (id 5) (at 10 20 0)\n"
         "      (effects (font (size 1.27 1.27)) hide)\n"
         "    )"},
        // Coordinates that are not bare atoms are not copied: quoted, their bytes might not
        // stand outside quotes.
        {"KiCad 6, a position that is not two numbers",
         "(kicad_sch (version 20211123) (generator eeschema)\n"
         "  (uuid 1)\n"
         "  (symbol (lib_id \"Device:R\") (at \"1 \x01(\" (y) 0) (unit 1)\n"
         "    (property \"Reference\" \"R1\" (id 0) (at 10 20 0))\n"
         "  )\n"
         ")\n",
         "\n    (property \"Tolerance\" \"5%\" (id 1) (at 0 0 0)\n"
         "      (effects (font (size 1.27 1.27)) hide)\n"
         "    )"},
        {"KiCad 8, CR LF",
         "(kicad_sch\r\n\t(version 20231120)\r\n\t(uuid \"1\")\r\n\t(symbol\r\n"
         "\t\t(lib_id \"Device:R\")\r\n\t\t(at 10 20 0)\r\n\t\t(unit 1)\r\n"
         "\t\t(uuid \"2\")\r\n"
         "\t\t(property \"Reference\" \"R1\"\r\n\t\t\t(at 10 20 0)\r\n\t\t)\r\n"
         "\t)\r\n)\r\n",
         "\r\n\t\t(property \"Tolerance\" \"5%\"\r\n\t\t\t(at 10 20 0)\r\n\t\t\t(effects\r\n"
         "\t\t\t\t(font\r\n\t\t\t\t\t(size 1.27 1.27)\r\n\t\t\t\t)\r\n\t\t\t\t(hide yes)\r\n"
         "\t\t\t)\r\n\t\t)"},
        {"KiCad 10",
         "(kicad_sch\n\t(version 20250318)\n\t(uuid \"1\")\n\t(symbol\n"
         "\t\t(lib_id \"Device:R\")\n\t\t(at 10 20 0)\n\t\t(unit 1)\n\t\t(uuid \"2\")\n"
         "\t\t(property \"Reference\" \"R1\"\n\t\t\t(at 10 20 0)\n\t\t)\n\t)\n)\n",
         "\n\t\t(property \"Tolerance\" \"5%\"\n\t\t\t(at 10 20 0)\n\t\t\t(hide yes)\n"
         "\t\t\t(show_name no)\n\t\t\t(do_not_autoplace no)\n\t\t\t(effects\n\t\t\t\t(font\n"
         "\t\t\t\t\t(size 1.27 1.27)\n\t\t\t\t)\n\t\t\t)\n\t\t)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        s.write("a.kicad_sch", c.file);
        s.load("a.kicad_sch");
        ASSERT_EQ(s.doc.componentCount(), 1u);
        TKComponent& r1 = *s.doc.fComp();
        SetNamedField(r1, s.doc.fieldNames().add("Tolerance"), "5%");
        r1.Modified = true;
        s.port.red = true;
        s.save();
        std::string expected = c.file;
        const std::size_t last = expected.rfind("(property");
        const std::size_t close = expected.find(")", expected.find("(at", last)) + 1;
        expected.insert(expected.find(')', close) + 1, c.added);
        EXPECT_EQ(s.read("a.kicad_sch"), expected);
    }
}

TEST(Sexpr, AFileThatIsNotAWholeSchematicIsRefused) {
    const std::string good = "(kicad_sch (version 20230121)\n  (uuid 1)\n)\n";
    struct Case {
        const char* name;
        std::string root, sub;
        std::string box;
    } cases[] = {
        {"unclosed text", "(kicad_sch (version 20230121)\n  (title_block (title \"a\n)\n", "",
         "File root.kicad_sch, line 2: a quoted text is not closed on its line; the file is not "
         "read"},
        {"unclosed list", "(kicad_sch (version 20230121)\n  (uuid 1)\n", "",
         "File root.kicad_sch, line 1: a list is not closed; the file is not read"},
        {"bytes after the end", good + "junk\n", "",
         "File root.kicad_sch, line 4: bytes after the end of the list; the file is not read"},
        {"binary junk", std::string("(kicad_sch \x01\x02)"), "",
         "File root.kicad_sch, line 1: a byte that no schematic holds; the file is not read"},
        // Inside lists that a load passes over without taking them apart (a wire, a
        // property's effects), in the middle of a long stretch, where bytes are taken 64 at a
        // time: found all the same, and at the same line.
        {"unclosed text in a wire",
         "(kicad_sch (version 20230121)\n  (wire (pts (xy 0 0) (xy 1 1))" + std::string(70, ' ') +
             "\n    (stroke (type \"default\n)))\n)\n",
         "",
         "File root.kicad_sch, line 3: a quoted text is not closed on its line; the file is not "
         "read"},
        {"unclosed list in an effects list",
         "(kicad_sch (version 20230121)\n  (symbol (lib_id \"Device:R\") (uuid 5)\n"
         "    (property \"Reference\" \"R1\" (effects (font (size 1 1)" +
             std::string(100, '\t') + "\n)\n",
         "", "File root.kicad_sch, line 3: a list is not closed; the file is not read"},
        {"binary junk in a label",
         "(kicad_sch (version 20230121)\n  (label \"x\" (at 0 0 0)" + std::string(80, ' ') +
             "\n  \x01)\n)\n",
         "", "File root.kicad_sch, line 3: a byte that no schematic holds; the file is not read"},
        {"a legacy sheet below",
         "(kicad_sch (version 20230121)\n  (uuid 1)\n"
         "  (symbol (lib_id \"Device:R\") (at 0 0 0) (uuid 5)\n"
         "    (property \"Reference\" \"R1\" (at 0 0 0)))\n"
         "  (sheet (at 0 0) (uuid 2) (property \"Sheetname\" \"S\") (property \"Sheetfile\" "
         "\"sub.kicad_sch\"))\n)\n",
         "EESchema Schematic File Version 4\n",
         "File sub.kicad_sch is not a KiCad 6 or later schematic (.kicad_sch); a hierarchy is "
         "read in one format only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        s.write("before.kicad_sch", good);
        s.load("before.kicad_sch");
        s.write("root.kicad_sch", c.root);
        if (!c.sub.empty()) s.write("sub.kicad_sch", c.sub);
        s.port.expect(c.box, "Zelvane: error reading sheet", 0);
        s.load("root.kicad_sch");
        EXPECT_TRUE(s.port.allShown());
        EXPECT_EQ(s.doc.componentCount(), 0u);  // nothing of it can be edited
        if (c.sub.empty()) {                    // a refused root leaves the open document as it was
            EXPECT_EQ(s.doc.fSheet()->FileName, "before.kicad_sch");
        }
    }
}

TEST(Sexpr, TextsAreDecodedAsKiCadReadsThemAndEncodedWithItsFourEscapes) {
    struct Case {
        std::string raw, text;
    } cases[] = {
        {"a\\\"b\\\\c", "a\"b\\c"}, {"\\n\\r\\t", "\n\r\t"}, {"\\x41\\x4", "A\x04"},
        {"\\101\\7", "A\x07"},      {"\\q", "\\q"},          {"\\x", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeSexprText(c.raw), c.text) << c.raw;
    EXPECT_EQ(EncodeSexprText("a\"b\\c\nd\re\tf\xC2\xB5"), "a\\\"b\\\\c\\nd\\re\tf\xC2\xB5");
}

namespace {

void ExpectSameNodes(const SexprNode& a, const SexprNode& b) {
    ASSERT_EQ(std::tie(a.begin, a.end, a.list, a.quoted, a.count, a.opened),
              std::tie(b.begin, b.end, b.list, b.quoted, b.count, b.opened));
    for (std::size_t i = 0; i < a.items().size(); ++i) ExpectSameNodes(a.items()[i], b.items()[i]);
}

// The file cut every `partBytes`, its parts parsed by two parsers in turn (the first part
// first, the power symbols it found then given to the others) and joined: the root, or
// nullptr when the parts do not join; then the same as a whole parse.
const SexprNode* ParseInParts(std::string_view text, std::size_t partBytes, std::size_t* count,
                              SexprParser& first, SexprParser& second) {
    std::vector<SexprParser::Part> parts = CutSexprFile(text, partBytes);
    if (count) *count = parts.size();
    first.startParts();
    second.startParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == 1)
            for (SexprParser::Part& part : parts) part.power = first.powerSymbols();
        (i % 2 ? second : first).parsePart(text, parts[i]);
    }
    const SexprNode* joined = first.joinParts(text, parts);
    if (joined) {
        SexprParser whole;
        std::string error;
        std::size_t line = 0;
        const SexprNode* expected = whole.parse(text, error, line, SexprDetail::Schematic);
        EXPECT_TRUE(expected) << error;
        if (expected) ExpectSameNodes(*joined, *expected);
    }
    return joined;
}

}  // namespace

// A file is cut before items of its top list that begin a line indented once; parts that
// meet exactly give the whole parse's tree, and any other cut is found out.
TEST(Sexpr, AFileParsedInPartsGivesTheTreeOfAWholeParse) {
    const std::string items =
        "\t(uuid \"1\")\n\t(symbol (lib_id \"Device:R\") (uuid \"2\")\n"
        "\t\t(property \"Value\" \"1k\" (at 0 0 0)))\n"
        "\t(wire (pts (xy 0 0) (xy 1 1)))\n\t(label \"a b\" (at 1 2 0))\n";
    struct Case {
        const char* name;
        std::string text;
        std::size_t parts;  // 0: the parts do not join
    } cases[] = {
        {"tabs", "(kicad_sch (version 20250114)\n" + items + ")\n", 5},
        {"two spaces, CR LF",
         "(kicad_sch (version 20211123)\r\n  (uuid 1)\r\n  (symbol (uuid 2)\r\n    (at 0 "
         "0 0))\r\n  (wire (pts))\r\n)\r\n",
         4},
        {"a deeper item indented once",
         "(kicad_sch (version 20250114)\n\t(uuid 1)\n\t(symbol (uuid 2)\n\t(at 1 2 0))\n)\n", 0},
        {"a list not closed", "(kicad_sch (version 20250114)\n" + items, 0},
        {"bytes after the end", "(kicad_sch (version 20250114)\n" + items + ")\nx\n", 0},
        {"the top list closed early", "(kicad_sch (version 20250114))\n" + items + "\n", 0},
    };
    SexprParser first, second;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t count = 0;
        const SexprNode* joined = ParseInParts(c.text, 1, &count, first, second);
        if (c.parts == 0) {
            EXPECT_EQ(joined, nullptr);
            EXPECT_GT(count, 1u);
        } else {
            EXPECT_NE(joined, nullptr);
            EXPECT_EQ(count, c.parts);
        }
    }
    // A file without an indented line, or smaller than a part and a half, is one part.
    EXPECT_EQ(CutSexprFile("(kicad_sch (version 1) (uuid 1))", 1).size(), 1u);
    EXPECT_EQ(CutSexprFile("(kicad_sch (version 20250114)\n" + items + ")\n", 200).size(), 1u);

    // Real files of every KiCad layout join, whatever their spacing and line ends.
    std::size_t cut = 0;
    for (const CorpusEntry& e : SexprCorpusHierarchies()) {
        for (const fs::directory_entry& f : fs::recursive_directory_iterator(e.folder)) {
            if (f.path().extension() != ".kicad_sch") continue;
            SCOPED_TRACE(f.path().string());
            std::size_t count = 0;
            EXPECT_NE(ParseInParts(ReadFile(f.path()), 4096, &count, first, second), nullptr);
            if (count > 1) ++cut;
        }
    }
    if (!SexprCorpusHierarchies().empty()) {
        EXPECT_GT(cut, 0u);
    }
}

// A schematic parse tags the placed symbols and sheets of the top list, and nothing else:
// not a symbol of lib_symbols, not a list with another head; a whole parse tags nothing.
// Either way, a walk that trusts the tag finds what the heads say.
TEST(Sexpr, TheTopListsSymbolsAndSheetsAreToldByATag) {
    const std::string text =
        "(kicad_sch (version 20250114)\n"
        "\t(lib_symbols (symbol \"Device:R\" (power)))\n"
        "\t(symbol (lib_id \"Device:R\") (uuid \"1\"))\n"
        "\t(\"symbol\" (lib_id \"Device:C\") (uuid \"2\"))\n"
        "\t(sheet (uuid \"3\") (property \"Sheetfile\" \"a.kicad_sch\"))\n"
        "\t(sheets (uuid \"4\"))\n\t(wire (pts (xy 0 0)))\n\t((symbol) x)\n"
        "\t(symbol)\n)\n";
    for (SexprDetail detail : {SexprDetail::Schematic, SexprDetail::Whole}) {
        SCOPED_TRACE(detail == SexprDetail::Whole ? "whole" : "schematic");
        SexprParser parser;
        std::string error;
        std::size_t line = 0;
        const SexprNode* top = parser.parse(text, error, line, detail);
        ASSERT_NE(top, nullptr) << error;
        std::vector<SexprOpened> tags;
        for (const SexprNode& item : top->items()) {
            tags.push_back(item.opened);
            EXPECT_EQ(item.isList(text, SexprOpened::Symbol, "symbol"),
                      item.head(text) == "symbol");
            EXPECT_EQ(item.isList(text, SexprOpened::Sheet, "sheet"), item.head(text) == "sheet");
            for (const SexprNode& inner : item.items())
                EXPECT_EQ(inner.opened, SexprOpened::Unknown);
        }
        using O = SexprOpened;
        const std::vector<O> expected =
            detail == SexprDetail::Whole
                ? std::vector<O>(tags.size(), O::Unknown)
                : std::vector<O>{O::Unknown, O::Unknown, O::Unknown, O::Symbol,  O::Symbol,
                                 O::Sheet,   O::Unknown, O::Unknown, O::Unknown, O::Symbol};
        EXPECT_EQ(tags, expected);
    }
}

// A large file is parsed in parts during a save, on two threads; when it is no longer whole,
// the save names the same fault and line as a whole parse, and writes nothing.
// A schematic parse keeps of a property its texts and its items up to its last (id …),
// wherever that stands; what follows is passed over with it.
TEST(Sexpr, APropertyKeepsItsTextsAndItsId) {
    std::string manyLists;  // each passed over once, not looked through again for the id
    for (int i = 0; i < 2000; ++i) manyLists += "(at 0 0 0) ";
    const std::string many = "(property \"Value\" \"1k\" " + manyLists + "(id 3))";
    struct Case {
        std::string property;
        std::size_t items;  // kept
        const char* id;     // as the editor finds it
    } cases[] = {
        {"(property \"Value\" \"1k\" (at 0 0 0) (effects (font (size 1.27 1.27)) hide))", 3, ""},
        {"(property \"Value\" \"1k\" (id 1) (at 0 0 0) (effects (font (size 1.27 1.27))))", 4, "1"},
        {"(property private \"MPN\" \"x\"\n\t(at 0 0 0)\n\t(hide yes)\n)", 4, ""},
        {"(property \"Value\" \"1k\" (at 0 0 0) (id 7) (effects))", 5, "7"},
        {"(property \"Value\" \"1k\" (at 0 0 0)\n  ( id\t8))", 5, "8"},
        {"(property \"Value\" \"(id 2)\" (at 0 0 0) (idx 2) ((id 2)))", 3, ""},
        // A quoted head is read as a bare one, as a whole parse reads it.
        {"(property \"Value\" \"1k\" (at 0 0 0) (\"id\" 2) ((id 2)))", 5, "2"},
        {"(property \"Value\" \"1k\" ((at)) (id 9))", 5, "9"},
        {many, 2004, "3"},
    };
    SexprParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property.substr(0, 80));
        const std::string text = "(kicad_sch (version 20211123)\n  (symbol (uuid 1) " + c.property +
                                 " (lib_id \"D:R\"))\n)\n";
        std::string error;
        std::size_t line = 0;
        const SexprNode* root = parser.parse(text, error, line, SexprDetail::Schematic);
        ASSERT_TRUE(root) << error;
        const SexprNode* symbol = root->child(text, "symbol");
        ASSERT_TRUE(symbol);
        const SexprNode* property = symbol->child(text, "property");
        ASSERT_TRUE(property);
        EXPECT_EQ(property->raw(text), c.property);
        EXPECT_EQ(property->items().size(), c.items);
        EXPECT_EQ(ListAtom(text, *property, "id"), c.id);
        EXPECT_EQ(ListText(text, *symbol, "lib_id"), "D:R");  // what follows is read on
    }
}

// A schematic parse passes over a placed power symbol after its first (lib_id …), when the
// file's first lib_symbols, read before it, names it power (by its lib_name, where that comes
// first); a symbol it cannot tell so is read whole. Either way it is a row exactly when it
// is one in a whole parse, and a fault in the passed-over bytes is the whole parse's.
TEST(Sexpr, APlacedPowerSymbolIsPassedOverAfterItsLibId) {
    const std::string lib =
        "  (lib_symbols (symbol \"power:GND\" (power) (property \"Reference\" \"#PWR\"))\n"
        "    (symbol \"Device:R\" (property \"Reference\" \"R\")))\n";
    const std::string props =
        " (uuid \"u\") (property \"Reference\" \"R1\" (at 0 0 0)) (property \"Value\" \"1k\")";
    std::string many;  // lists before and after the first lib_id, each looked at once
    for (int i = 0; i < 5000; ++i) many += "(uuid 1) ";
    many += "(lib_id \"power:GND\") ";
    for (int i = 0; i < 5000; ++i) many += "(lib_id \"Device:R\") ";
    struct Case {
        const char* name;
        std::string before, symbol, after;  // around the symbol; `lib` before unless given
        std::size_t items;                  // of the symbol in a schematic parse
        bool row;
    } cases[] = {
        {"power by lib_id", lib, "(lib_id \"power:GND\")" + props, "", 2, false},
        {"power by its escaped lib_id", lib, "(uuid 1) (lib_id \"pow\\x65r:GND\")" + props, "", 3,
         false},
        {"a second lib_id", lib, "(lib_id \"power:GND\") (lib_id \"Device:R\")" + props, "", 2,
         false},
        {"power by a lib_name before", lib,
         "(lib_name \"power:GND\") (lib_id \"Device:R\")" + props, "", 3, false},
        {"not power by a lib_name before", lib,
         "(lib_name \"Device:R\") (lib_id \"power:GND\")" + props, "", 6, true},
        {"not power by a lib_name after", lib,
         "(lib_id \"power:GND\")" + props + " (lib_name \"Device:R\")", "", 6, true},
        {"a quoted lib_name after", lib,
         "(lib_id \"power:GND\")" + props + " (\"lib_name\" \"Device:R\")", "", 6, true},
        {"power by a lib_name after", lib,
         "(lib_id \"Device:R\")" + props + " (lib_name \"power:GND\")", "", 6, false},
        {"not power", lib, "(lib_id \"Device:R\")" + props, "", 5, true},
        {"before the lib_symbols", "", "(lib_id \"power:GND\")" + props, lib, 5, false},
        {"a second lib_symbols", lib + "  (lib_symbols (symbol \"Device:R\" (power)))\n",
         "(lib_id \"Device:R\")" + props, "", 5, true},
        {"many lists", lib, many + props, "", 5002, false},
    };
    SexprParser parser, whole;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "(kicad_sch (version 20250114)\n" + c.before + "  (symbol " +
                                 c.symbol + ")\n" + c.after + ")\n";
        std::string error;
        std::size_t line = 0;
        const SexprNode* root = parser.parse(text, error, line, SexprDetail::Schematic);
        const SexprNode* full = whole.parse(text, error, line);
        ASSERT_TRUE(root && full) << error;
        const SexprNode* symbol = root->child(text, "symbol");
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->items().size(), c.items);
        PlacedSymbol placed;
        EXPECT_EQ(ReadPlacedSymbol(text, *symbol, PowerSymbolNames(text, *root), placed), c.row);
        EXPECT_EQ(ReadPlacedSymbol(text, *full->child(text, "symbol"),
                                   PowerSymbolNames(text, *full), placed),
                  c.row);
    }
    // A text not closed on its line inside a passed-over symbol.
    const std::string broken =
        "(kicad_sch (version 20250114)\n" + lib +
        "  (symbol (lib_id \"power:GND\")\n    (property \"Value\" \"GND)\n  )\n)\n";
    std::string error, wholeError;
    std::size_t line = 0, wholeLine = 0;
    EXPECT_FALSE(parser.parse(broken, error, line, SexprDetail::Schematic));
    EXPECT_FALSE(whole.parse(broken, wholeError, wholeLine));
    EXPECT_EQ(std::tie(error, line), std::tie(wholeError, wholeLine));
    EXPECT_EQ(line, 5u);
}

TEST(Sexpr, ASaveNamesTheFaultOfALargeFileThatIsNoLongerWhole) {
    std::string items;
    for (int i = 0; i < 3000; ++i)
        items += "\t(wire (pts (xy 0 0) (xy 1 " + std::to_string(i) + "))\n\t\t(uuid \"w" +
                 std::to_string(i) + "\")\n\t)\n";
    const std::string symbol =
        "\t(symbol (lib_id \"Device:R\") (at 0 0 0) (uuid \"s1\")\n"
        "\t\t(property \"Reference\" \"R1\" (at 0 0 0))\n\t\t(property \"Value\" \"1k\" (at 0 "
        "0 0))\n\t)\n";
    const std::string head = "(kicad_sch\n\t(version 20250114)\n\t(uuid \"r\")\n";
    const std::string good = head + symbol + items + items + ")\n";
    ASSERT_GT(good.size(), std::size_t{256} * 1024);
    SaveSession s;
    s.write("root.kicad_sch", good);
    s.load("root.kicad_sch");
    ASSERT_EQ(s.doc.componentCount(), 1u);
    s.edit("R1", 1, "2k");
    // A text not closed on its line, in the second half: the uuid of its third wire, line
    // 3 + 4 + 3 × 3000 + 3 × 2 + 2.
    std::string broken = good;
    const std::size_t at = broken.find("(uuid \"w2\")", broken.size() / 2);
    broken.replace(at, 11, "(uuid \"w2");
    s.write("root.kicad_sch", broken);
    try {
        s.save();
        ADD_FAILURE() << "saved";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, std::string(e.what()).find('\n')),
                  "Cannot save root.kicad_sch: line 9015: a quoted text is not closed on its line");
    }
    EXPECT_EQ(s.read("root.kicad_sch"), broken);
    EXPECT_FALSE(s.exists("root.kicad_sch.zlvsav"));
    EXPECT_TRUE(s.leftovers().empty());
}

// Line ends are counted 16 bytes at a time: every mix of LF, CR and other bytes, at every
// offset, counts as byte by byte (a CR followed by an LF is one line end with it, also
// across a step and past the end of the range).
TEST(Sexpr, LineEndsAreCountedAsByteByByte) {
    const auto byteByByte = [](std::string_view t, std::size_t from, std::size_t to) {
        std::size_t n = 0;
        for (std::size_t i = from; i < to; ++i)
            n += t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'));
        return n;
    };
    std::uint32_t state = 1;
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<std::size_t>(round % 70), 'a');
        for (char& c : text) {
            state = state * 1103515245u + 12345u;
            c = "a\r\n\r\n"[(state >> 16) % 5];
        }
        for (std::size_t from = 0; from <= text.size(); from += 3)
            for (std::size_t to = from; to <= text.size(); ++to)
                ASSERT_EQ(CountLineEnds(text, from, to), byteByByte(text, from, to))
                    << round << " " << from << " " << to;
    }
    // Thousands of line ends in one count, every byte one in the first two runs.
    std::string lines = std::string(9000, '\n') + std::string(9000, '\r');
    for (int i = 0; i < 9000; ++i) lines += i % 3 ? "ab\r\n" : "\r";
    for (std::size_t from : {std::size_t{0}, std::size_t{7}})
        EXPECT_EQ(CountLineEnds(lines, from, lines.size() - 5),
                  byteByByte(lines, from, lines.size() - 5));
}

// A passed-over list ends where a scan of one byte at a time finds its ')': blocks of
// plain quoted texts counted at once, and blocks with escapes, line ends in quotes, texts
// running on into the next block or stray control bytes, all of which stop it.
TEST(Sexpr, APassedOverListEndsWhereAByteByByteScanSaysSo) {
    // From `depth` lists deep; with `found`, a list directly inside the outermost whose head
    // is `watch`, bare or quoted, ends the scan with no end, `found` at its '('.
    const auto byteByByte = [](std::string_view t, std::size_t from, std::size_t depth = 1,
                               std::string_view watch = {}, std::size_t* found = nullptr) {
        const auto isBlank = [](char c) {
            return std::string_view(" \t\n\r").find(c) != std::string_view::npos;
        };
        const auto headIs = [&](std::size_t h) {
            while (h < t.size() && isBlank(t[h])) ++h;
            const bool quoted = h < t.size() && t[h] == '"';
            const std::size_t name = h + (quoted ? 1 : 0);
            const std::size_t after = name + watch.size();
            if (t.substr(name, watch.size()) != watch) return false;
            if (after >= t.size()) return true;
            if (quoted) return t[after] == '"';
            return static_cast<unsigned char>(t[after]) <= 0x20 ||
                   std::string_view("()\"\x7F").find(t[after]) != std::string_view::npos;
        };
        for (std::size_t i = from; i < t.size(); ++i) {
            const char c = t[i];
            if (c == '(') {
                if (found && depth == 1 && headIs(i + 1)) {
                    *found = i;
                    return std::string::npos;
                }
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) return i + 1;
            } else if (c == '"') {
                for (++i;; ++i) {
                    if (i >= t.size() || t[i] == '\n' || t[i] == '\r') return std::string::npos;
                    if (t[i] == '"') break;
                    if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] != '\n' && t[i + 1] != '\r')
                        ++i;
                }
            } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' &&
                        c != '\r') ||
                       c == 0x7F) {
                return std::string::npos;
            }
        }
        return std::string::npos;
    };
    // Mostly the bytes of a schematic, with now and then one that stops the fast count, and
    // heads that a watching scan stops at, or nearly.
    const std::string_view common = "aaaa    \t\t\n(((()))))\"(id ";
    const std::string_view rare = "\"\\\r\x01\x7F(";
    std::string everyByte;  // each byte value, for the tables that class bytes
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::string_view heads[] = {"(id ",      "(\"id\" ",      "(idx ",      "( lib_name ",
                                      "(lib_name", "(\"lib_name\"", "(lib_names "};
    std::uint32_t state = 7;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int round = 0; round < 6000; ++round) {
        // Every width the processor has, in turn.
        SetScanWidth(round < 3000 ? ScanWidth::Sse2 : ScanWidth::Avx2);
        std::string text;
        const std::size_t size = next() % 400;
        const bool plain = round % 2 == 0;
        while (text.size() < size) {
            if (next() % 30 == 0)
                text += heads[next() % std::size(heads)];
            else if (!plain && next() % 40 == 0)
                text += next() % 3 == 0 ? everyByte[next() % 256] : rare[next() % rare.size()];
            else
                text += common[next() % common.size()];
        }
        for (std::size_t from = 0; from < text.size(); from += 1 + next() % 17) {
            ASSERT_EQ(EndOfSkippedList(text, from), byteByByte(text, from))
                << round << " " << from << " " << text;
            std::size_t laterId = 0, expectedLaterId = std::string::npos;
            ASSERT_EQ(EndOfListAround(text, from, laterId),
                      byteByByte(text, from, 2, "id", &expectedLaterId))
                << round << " " << from << " " << text;
            ASSERT_EQ(laterId, expectedLaterId) << round << " " << from << " " << text;
            std::size_t found = 0, expectedFound = std::string::npos;
            ASSERT_EQ(EndOfListWatching(text, from, 1, "lib_name", found),
                      byteByByte(text, from, 1, "lib_name", &expectedFound))
                << round << " " << from << " " << text;
            ASSERT_EQ(found, expectedFound) << round << " " << from << " " << text;
        }
    }
    SetScanWidth(WidestScan());
}

// Every hierarchy of the corpus: a save without a changed text writes nothing; an edit of
// every Value, Footprint and one named field per component changes the bytes of those
// values and nothing else (KiCad 6 roots: also their symbol_instances entries), and a
// reload shows the new texts.
TEST(SexprCorpus, EditsChangeOnlyValueBytes) {
    const std::vector<CorpusEntry> hierarchies = SexprCorpusHierarchies();
    if (hierarchies.empty()) GTEST_SKIP() << "no corpus at " << ZELVANE_CORPUS_SEXPR;
    for (const CorpusEntry& h : hierarchies) {
        SCOPED_TRACE(h.folder.string());
        SaveSession s;
        fs::copy(h.folder, s.dir.path(), fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(s.dir.path()))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        s.load(h.root);
        ASSERT_GT(s.doc.componentCount(), 0u);
        std::map<std::string, std::string> before;
        for (const auto& e : fs::directory_iterator(s.dir.path()))
            if (e.path().extension() == ".kicad_sch")
                before[e.path().filename().string()] = ReadFile(e.path().string());

        s.doc.forEachComponent([](TKComponent& c) { c.Modified = true; });
        s.port.red = true;
        s.save();
        for (const auto& [name, bytes] : before) EXPECT_EQ(s.read(name), bytes) << name;

        s.doc.forEachComponent([&](TKComponent& c) {
            c.Value = c.Value.str() + "_v";
            c.Footpr = c.Footpr.str() + "_f";
            if (!c.Named.empty()) c.Named.front().text = c.Named.front().text.str() + "_n";
        });
        s.port.red = true;
        s.save();
        for (const auto& [name, bytes] : before) {
            // With every value atom emptied, old and new are the same bytes.
            auto withoutValues = [](const std::string& text) {
                std::string error;
                std::size_t line = 0;
                const std::optional<SexprTree> tree = ParseSexpr(text, error, line);
                EXPECT_TRUE(tree) << error;
                if (!tree) return text;
                std::vector<std::pair<std::size_t, std::size_t>> spans;
                std::vector<const SexprNode*> open{&tree->root()};
                while (!open.empty()) {
                    const SexprNode* n = open.back();
                    open.pop_back();
                    const std::string_view head = n->head(text);
                    if ((head == "property" || head == "value" || head == "footprint") &&
                        n->items().size() > 1) {
                        const std::size_t v = n->items().size() > 2 && head == "property" ? 2 : 1;
                        if (!n->items()[v].list)
                            spans.emplace_back(n->items()[v].begin, n->items()[v].end);
                    }
                    for (const SexprNode& item : n->items())
                        if (item.list) open.push_back(&item);
                }
                std::sort(spans.rbegin(), spans.rend());
                std::string out = text;
                for (const auto& [b, e] : spans) out.replace(b, e - b, "\"\"");
                return out;
            };
            EXPECT_EQ(withoutValues(s.read(name)), withoutValues(bytes)) << name;
        }
        Document again;
        FakeUserPort port;
        port.title = "-";
        {
            ScopedCwd cwd(s.dir.path());
            LoadSheet(again, port, h.root);
        }
        ASSERT_EQ(again.componentCount(), s.doc.componentCount());
        for (std::uint32_t i = 0; i < again.componentCount(); ++i) {
            EXPECT_EQ(again.recordOf(i)->Value, s.doc.recordOf(i)->Value) << i;
            EXPECT_EQ(again.recordOf(i)->Footpr, s.doc.recordOf(i)->Footpr) << i;
        }
    }
}

// A symbol with two properties of one name shows the last; an edit of another column leaves
// both as they are.
// Two symbols that share a uuid at the root of a KiCad 6 file: an entry of its
// symbol_instances shows its value for each of them that has no instance of its own. A save
// writes there only what those symbols hold, and refuses an edit that would show one
// symbol's value on the other.
TEST(Sexpr, ARootListEntryTakesOnlyTheTextOfTheSymbolsItNames) {
    auto symbol = [](std::string_view ref, std::string_view value, std::string_view instances) {
        return "  (symbol (lib_id \"Device:R\") (at 0 0 0) (unit 1) (uuid \"s1\")\n"
               "    (property \"Reference\" \"" +
               std::string(ref) + "\" (id 0) (at 0 0 0))\n    (property \"Value\" \"" +
               std::string(value) + "\" (id 1) (at 0 0 0))" + std::string(instances) + ")\n";
    };
    const std::string own =
        "\n    (instances (project \"p\" (path \"/r\" (reference \"R2\") (unit 1))))";
    const auto list = [](std::string_view ref) {
        return "  (symbol_instances\n    (path \"/s1\" (reference \"" + std::string(ref) +
               "\") (unit 1) (value \"1k\") (footprint \"\"))\n  )\n";
    };
    const std::string head = "(kicad_sch (version 20211123) (generator eeschema) (uuid \"r\")\n";
    {
        SCOPED_TRACE("one named by the entry, one by its own instance");
        const std::string file =
            head + symbol("R1", "a", "") + symbol("R2", "b", own) + list("R1") + ")\n";
        SaveSession s;
        s.write("root.kicad_sch", file);
        s.load("root.kicad_sch");
        ASSERT_EQ(s.record("R1").Value, "1k");  // the entry's
        ASSERT_EQ(s.record("R2").Value, "b");
        s.edit("R1", 1, "10k");
        s.edit("R2", 1, "20k");
        s.save();
        EXPECT_EQ(s.read("root.kicad_sch"),
                  Replace(Replace(Replace(file, "\"a\"", "\"10k\""), "\"b\"", "\"20k\""), "\"1k\"",
                          "\"10k\""));
    }
    {
        // Not annotated, so not the units of one part, which an edit writes together.
        SCOPED_TRACE("both named by the entry");
        const std::string file =
            head + symbol("R1", "a", "") + symbol("R2", "b", "") + list("R?") + ")\n";
        SaveSession s;
        s.write("root.kicad_sch", file);
        s.load("root.kicad_sch");
        ASSERT_EQ(s.record("R?", 1).Value, "1k");
        s.edit("R?", 1, "10k", 1);
        try {
            s.save();
            ADD_FAILURE() << "saved";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot save root.kicad_sch: its symbol_instances give one value to the "
                      "symbols listed as /s1 (R?, R?), which would now differ\nNothing was saved.");
        }
        EXPECT_EQ(s.read("root.kicad_sch"), file);
        s.edit("R?", 1, "10k", 0);  // the same text for both: written
        s.save();
        EXPECT_EQ(s.read("root.kicad_sch"),
                  Replace(Replace(Replace(file, "\"a\"", "\"10k\""), "\"b\"", "\"10k\""), "\"1k\"",
                          "\"10k\""));
    }
}

TEST(Sexpr, AnEarlierPropertyOfTheSameNameKeepsItsBytes) {
    const std::string file =
        "(kicad_sch (version 20230121)\n  (uuid 1)\n"
        "  (symbol (lib_id \"Device:R\") (at 10 20 0) (unit 1)\n    (uuid 2)\n"
        "    (property \"Reference\" \"R1\" (at 10 20 0))\n"
        "    (property \"Value\" \"1k\" (at 10 20 0))\n"
        "    (property \"MPN\" \"first\" (at 10 20 0))\n"
        "    (property \"MPN\" \"second\" (at 10 20 0))\n  )\n)\n";
    SaveSession s;
    s.write("a.kicad_sch", file);
    s.load("a.kicad_sch");
    ASSERT_EQ(s.doc.componentCount(), 1u);
    TKComponent& r1 = *s.doc.fComp();
    EXPECT_EQ(*FindNamedField(r1, *s.doc.fieldNames().find("MPN")), "second");
    r1.Value = "2k";
    r1.Modified = true;
    s.port.red = true;
    s.save();
    EXPECT_EQ(s.read("a.kicad_sch"), Replace(file, "\"1k\"", "\"2k\""));
}
