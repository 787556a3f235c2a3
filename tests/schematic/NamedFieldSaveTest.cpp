/*
 * Checks how a save writes named fields, the F lines that end in a quoted name, into legacy
 * schematic files. Each test writes a sheet through a SaveSession, loads it, edits through
 * EditNamed, saves, and compares the resulting file as a whole, so that a change to a neighbouring
 * line fails too. The load must come before the edit, which looks its record up in the loaded
 * document. Between them the tests cover a line that exists, one that must be added, several units
 * under one reference, and CR LF files.
 */
#include "SaverTest.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

const std::string kV4 = "EESchema Schematic File Version 4\n";
const std::string kRef = "F 0 \"R1\" H 0 0 50  0000 C CNN\n";

// Gives the record the named field `name` with `text`, as an ENTER on its column does.
void EditNamed(SaveSession& s, std::string_view ref, const std::string& name,
               const std::string& text, int nth = 0) {
    // As the editor writes: into every record of the component's edit group.
    const std::uint32_t index = s.doc.fieldNames().add(name);
    // The callback runs for the whole group of the record found, so one call reaches both units of
    // U1 below. Modified is set on each record, not just on the one looked up.
    s.doc.forEachInGroup(s.record(ref, nth), [&](TKComponent& c) {
        SetNamedField(c, index, text);
        c.Modified = true;
    });
    // The save tests expect this flag to be cleared by a save that succeeds and to stay set after
    // one that fails.
    s.port.red = true;
}

// Line ends made LF, so that the comparison holds whichever line ends a save writes.
std::string Lf(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // CR LF and a lone CR both become one LF: "a\r\n\rb" gives "a\n\nb".
        if (bytes[i] == '\r') {
            out.push_back('\n');
            // Steps over the LF of a pair. The bound comes first because a CR may be the last
            // byte.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out.push_back(bytes[i]);
        }
    }
    return out;
}

}  // namespace

TEST(NamedFieldSave, AnExistingLineTakesTheNewTextAndKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        // Name and text are given in the file's escaped form, backslashes included, and reach the
        // line as they stand.
        std::string fieldName;
        std::string text;
        std::string lineRead;
        std::string lineWritten;
    } cases[] = {
        {"KiCad 5 line", "Manufacturer", "Yageo",
         "F 4 \"Bourns\" H 2800 6250 60  0001 C CNN \"Manufacturer\"",
         "F 4 \"Yageo\" H 2800 6250 60  0001 C CNN \"Manufacturer\""},
        {"escaped quotes in the old text and the name", "P/N \\\"x\\\"", "new \\\"q\\\"",
         "F 11 \"a\\\"b\" V 1 2 60  0000 L CNN \"P/N \\\"x\\\"\"",
         "F 11 \"new \\\"q\\\"\" V 1 2 60  0000 L CNN \"P/N \\\"x\\\"\""},
        {"emptied", "MPN", "", "F 4 \"X1\" H 0 0 50  0001 C CNN \"MPN\"",
         "F 4 \"\" H 0 0 50  0001 C CNN \"MPN\""},
        {"bytes that are not UTF-8", "MPN", "\xB5\xFF", "F 4 \"\" H 0 0 50  0001 C CNN \"MPN\"",
         "F 4 \"\xB5\xFF\" H 0 0 50  0001 C CNN \"MPN\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        // The same name in another case and an unnamed field 5 are other fields.
        const std::string others =
            "F 5 \"keep\" H 0 0 50  0001 C CNN \"mpn\"\n"
            "F 6 \"keep\" H 0 0 50  0001 C CNN\n";
        // The edited line stands between other F lines, so a write to the wrong line or a shifted
        // byte shows.
        const std::string original = kV4 + Block("L R R1", kRef + c.lineRead + "\n" + others);
        s.write("a.sch", original);
        s.load("a.sch");
        EditNamed(s, "R1", c.fieldName, c.text);

        s.save();

        EXPECT_EQ(s.read("a.sch"), kV4 + Block("L R R1", kRef + c.lineWritten + "\n" + others));
        // The backup must hold the bytes from before the save.
        EXPECT_EQ(s.read("a.sch.zlvsav"), original);
    }
}

TEST(NamedFieldSave, AMissingFieldGetsAHiddenLineAfterTheLastFieldLine) {
    struct Case {
        const char* name;
        // The number expected on an added line is one above the larger of 3 and the highest
        // present: 9 gives 10, 1 gives 4.
        std::string fields;
        std::string text;
        std::string fieldsWritten;
    } cases[] = {
        {"after field 4, numbered 5", kRef + "F 4 \"x\" H 0 0 50  0001 C CNN \"Other\"\n", "Bourns",
         kRef + "F 4 \"x\" H 0 0 50  0001 C CNN \"Other\"\n"
                "F 5 \"Bourns\" H 1000 2000 50  0001 C CNN \"Manufacturer\"\n"},
        {"after the highest number, wherever it stands",
         kRef + "F 9 \"x\" H 0 0 50  0001 C CNN \"Other\"\nF 1 \"10k\" H 0 0 50  0000 C CNN\n",
         "Bourns",
         kRef + "F 9 \"x\" H 0 0 50  0001 C CNN \"Other\"\nF 1 \"10k\" H 0 0 50  0000 C CNN\n"
                "F 10 \"Bourns\" H 1000 2000 50  0001 C CNN \"Manufacturer\"\n"},
        {"never below 4, which would read back as field 2 or 3",
         kRef + "F 1 \"10k\" H 0 0 50  0000 C CNN\n", "Bourns",
         kRef + "F 1 \"10k\" H 0 0 50  0000 C CNN\n"
                "F 4 \"Bourns\" H 1000 2000 50  0001 C CNN \"Manufacturer\"\n"},
        {"an empty text writes nothing", kRef, "", kRef},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        // R2 has the same field, which must survive the edit of R1. Its line also puts the name in
        // the file where R1 gets none, so the lookup by name after the reload finds an index.
        const std::string original =
            kV4 + Block("L R R1", c.fields) +
            Block("L R R2", "F 4 \"y\" H 0 0 50  0001 C CNN \"Manufacturer\"\n");
        s.write("a.sch", original);
        s.load("a.sch");
        EditNamed(s, "R1", "Manufacturer", c.text);

        s.save();

        EXPECT_EQ(s.read("a.sch"),
                  kV4 + Block("L R R1", c.fieldsWritten) +
                      Block("L R R2", "F 4 \"y\" H 0 0 50  0001 C CNN \"Manufacturer\"\n"));
        // Read back, the component has the field with its text.
        s.load("a.sch");
        const RecordText* text =
            FindNamedField(s.record("R1"), *s.doc.fieldNames().find("Manufacturer"));
        // An empty text for a missing field adds no line, so nothing is found on reading back; on
        // an existing line it leaves empty quotes instead.
        if (c.text.empty())
            EXPECT_EQ(text, nullptr);
        else
            EXPECT_EQ(*text, c.text);
    }
}

TEST(NamedFieldSave, TheUnitsOfOneReferenceAllTakeTheText) {
    SaveSession s;
    auto unit = [](const char* u, const std::string& fields, const char* position) {
        return "$Comp\nL MCU U1\nU " + std::string(u) + " 1 5A1B2C3D\n" + position + "\n" + fields +
               "\t1    0    0    -1  \n$EndComp\n";
    };
    const std::string f0 = "F 0 \"U1\" H 0 0 50  0000 C CNN\n";
    const std::string original =
        kV4 + unit("1", f0 + "F 4 \"old\" H 5 6 60  0001 C CNN \"MPN\"\n", "P 100 200") +
        unit("2", f0, "P 300 400");
    s.write("a.sch", original);
    s.load("a.sch");
    // Unit 1 keeps its line's own 5 6 60, while unit 2 gets a new line at its P position, 300 400.
    EditNamed(s, "U1", "MPN", "STM32");

    s.save();

    EXPECT_EQ(s.read("a.sch"),
              kV4 + unit("1", f0 + "F 4 \"STM32\" H 5 6 60  0001 C CNN \"MPN\"\n", "P 100 200") +
                  unit("2", f0 + "F 4 \"STM32\" H 300 400 50  0001 C CNN \"MPN\"\n", "P 300 400"));
}

TEST(NamedFieldSave, ACrLfFileKeepsItsTextsWholeAndTheHeaderLine) {
    SaveSession s;
    const std::string header = "EESchema Schematic File Version 2  date 04/07/2010 23:28:30\r\n";
    // The header already ends in CR LF and is left out of this conversion, which would double its
    // CR.
    auto crlf = [](const std::string& lf) {
        std::string out;
        for (char ch : lf) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        return out;
    };
    const std::string fields = kRef + "F 4 \"old\" H 0 0 50  0001 C CNN \"MPN\"\n";
    s.write("a.sch", header + crlf(Block("L R R1", fields) + Block("L R R2", kRef)));
    s.load("a.sch");
    // MPN is the one field name in the file, hence index 0. The text must come out without a stray
    // CR.
    EXPECT_EQ(*FindNamedField(s.record("R1"), 0), "old");
    EditNamed(s, "R1", "MPN", "new");
    // R2's block reuses kRef, whose F 0 says R1, so the record is found by the reference on its L
    // line.
    EditNamed(s, "R2", "MPN", "added");

    s.save();

    const std::string written = s.read("a.sch");
    EXPECT_TRUE(written.starts_with("EESchema Schematic File Version 2  date 04/07/2010 23:28:30"));
    EXPECT_EQ(Lf(written),
              Lf(header) + Block("L R R1", kRef + "F 4 \"new\" H 0 0 50  0001 C CNN \"MPN\"\n") +
                  Block("L R R2", kRef + "F 4 \"added\" H 1000 2000 50  0001 C CNN \"MPN\"\n"));
}
