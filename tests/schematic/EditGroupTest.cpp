#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SaverTest.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

// The instances fixture, a KiCad 5 hierarchy: root.sch holds R1 (no instance line) and
// unit 1 of the FPGA U30; the sheets Left and Right both use channel.sch, whose blocks
// carry an instance line per use (C61/C161, U21/U121, U22/U122, R5/R105, R6/R106); the
// SN74LVC1T45 and the INA233 there both read "U21" on their part lines, and the two
// resistors share one time stamp. BankB uses bank.sch: unit 2 of U30 and two unannotated
// capacitors.
struct Instances : SaveSession {
    Instances() {
        CopyFixture(*this, "instances");
        load("root.sch");
    }
    TKComponent& find(std::string_view sheet, std::string_view ref) {
        for (PKComponent c = doc.fComp(); c; c = c->ps)
            if (c->SheetName == sheet && c->Reference == ref) return *c;
        throw std::runtime_error("no record " + std::string(ref));
    }
    TKComponent& findValue(std::string_view value) {
        for (PKComponent c = doc.fComp(); c; c = c->ps)
            if (c->Value == value) return *c;
        throw std::runtime_error("no record of value " + std::string(value));
    }
    // "sheet:ref" of every record in the group of `c`, sorted.
    std::vector<std::string> group(TKComponent& c) {
        std::vector<std::string> out;
        doc.forEachInGroup(c,
                           [&](TKComponent& m) { out.push_back(m.SheetName + ":" + m.Reference); });
        std::sort(out.begin(), out.end());
        return out;
    }
    void setValue(TKComponent& c, const std::string& text) {
        doc.forEachInGroup(c, [&](TKComponent& m) {
            m.Value = text;
            m.Modified = true;
        });
        port.red = true;
    }
};

// Every occurrence of `from` in `text` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(Instances, EachUseOfABlockShowsTheReferenceAndUnitKiCadShows) {
    Instances g;
    struct Row {
        std::string sheet, ref, part, value, id;
        std::uint32_t unit;
    };
    const std::vector<Row> expected = {
        {"<root>", "R1", "Device:R", "47k", "/5B001000", 1},
        {"<root>", "U30", "FPGA_Lattice:ICE40UP5K-SG48ITR", "ICE40UP5K", "/5B002000", 1},
        {"Left", "C61", "Device:C", "100n", "/5C002000/5B001100", 1},
        {"Left", "U21", "Logic_LevelTranslator:SN74LVC1T45DCK", "SN74LVC1T45DCK",
         "/5C002000/5B001200", 1},
        {"Left", "U22", "Analog_ADC:INA233", "INA233", "/5C002000/5B001300", 1},
        {"Left", "R5", "Device:R", "1k", "/5C002000/5B001400", 1},
        {"Left", "R6", "Device:R", "2k", "/5C002000/5B001400#2", 1},
        {"Right", "C161", "Device:C", "100n", "/5C004000/5B001100", 1},
        {"Right", "U121", "Logic_LevelTranslator:SN74LVC1T45DCK", "SN74LVC1T45DCK",
         "/5C004000/5B001200", 1},
        {"Right", "U122", "Analog_ADC:INA233", "INA233", "/5C004000/5B001300", 1},
        {"Right", "R105", "Device:R", "1k", "/5C004000/5B001400", 1},
        {"Right", "R106", "Device:R", "2k", "/5C004000/5B001400#2", 1},
        {"BankB", "U30", "FPGA_Lattice:ICE40UP5K-SG48ITR", "ICE40UP5K", "/5C006000/5B003000", 2},
        {"BankB", "C?", "Device:C", "10u", "/5C006000/5B003100", 1},
        {"BankB", "C?", "Device:C", "1u", "/5C006000/5B003200", 1},
    };
    ASSERT_EQ(g.doc.componentCount(), expected.size());
    for (std::uint32_t serial = 0; serial < expected.size(); ++serial) {
        const Row& e = expected[serial];
        SCOPED_TRACE(e.id);
        const TKComponent& c = *g.doc.recordOf(serial);  // Serials follow the reading order
        EXPECT_EQ(c.SheetName, e.sheet);
        EXPECT_EQ(c.Reference, e.ref);
        EXPECT_EQ(c.Part, e.part);
        EXPECT_EQ(c.Value, e.value);
        EXPECT_EQ(c.Unit, e.unit);
        EXPECT_EQ(InstanceId(c), e.id);
    }
    // No reference is used by two different parts here.
    for (const std::string& line : g.port.logLines)
        EXPECT_EQ(line.find("different parts"), std::string::npos) << line;
}

TEST(Instances, AGroupIsOneComponentAsKiCadBuildsIt) {
    Instances g;
    using V = std::vector<std::string>;
    // Every use of a block.
    EXPECT_EQ(g.group(g.find("Right", "C161")), (V{"Left:C61", "Right:C161"}));
    // Two parts whose part lines carry the same stale reference stay apart.
    EXPECT_EQ(g.group(g.find("Left", "U21")), (V{"Left:U21", "Right:U121"}));
    EXPECT_EQ(g.group(g.find("Left", "U22")), (V{"Left:U22", "Right:U122"}));
    // Blocks that share a time stamp are still two components.
    EXPECT_EQ(g.group(g.find("Left", "R6")), (V{"Left:R6", "Right:R106"}));
    // The units of one part in two files.
    EXPECT_EQ(g.group(g.find("BankB", "U30")), (V{"<root>:U30", "BankB:U30"}));
    // An unannotated reference stands for its own block.
    EXPECT_EQ(g.group(g.findValue("10u")), (V{"BankB:C?"}));
}

TEST(Instances, AnEditIsSavedIntoTheBlocksOfItsComponentOnly) {
    struct Case {
        const char* value;               // the component edited, by its value (unique but for U30)
        std::vector<const char*> files;  // the files whose blocks of that value change
    } cases[] = {
        {"INA233", {"channel.sch"}},              // not the SN74LVC1T45 of the same part-line ref
        {"2k", {"channel.sch"}},                  // the second of two blocks with one time stamp
        {"ICE40UP5K", {"root.sch", "bank.sch"}},  // both units, in two files
        {"10u", {"bank.sch"}},
        {"100n", {"channel.sch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Instances g;
        std::map<std::string, std::string> before;
        for (const char* file : {"root.sch", "channel.sch", "bank.sch"})
            before[file] = g.read(file);
        g.setValue(g.findValue(c.value), "new");
        g.save();
        const std::string from = "F 1 \"" + std::string(c.value) + "\"";
        for (const auto& [file, old] : before) {
            const bool changes = std::find(c.files.begin(), c.files.end(), file) != c.files.end();
            EXPECT_EQ(g.read(file), changes ? ReplaceAll(old, from, "F 1 \"new\"") : old) << file;
        }
        EXPECT_EQ(g.port.logLines.back(), "Modifications saved.");
    }
}

// KiCad changed channel.sch after the load: a block added at the top moves every block
// down one place, and the INA233 is deleted. The edits land in their own blocks; the
// INA233's edit is reported and written nowhere else.
TEST(Instances, ASaveFindsBlocksByIdentityInAFileChangedSinceTheLoad) {
    Instances g;
    g.setValue(g.find("Right", "R105"), "1k5");
    g.setValue(g.find("Left", "U22"), "INA219");
    const std::string old = g.read("channel.sch");
    const std::string added =
        "$Comp\nL Device:C C?\nU 1 1 5B00F000\nP 500 500\nF 0 \"C?\" H 500 500 50  0000 L CNN\n"
        "F 1 \"22p\" H 500 500 50  0000 L CNN\n\t1    500 500\n\t1    0    0    -1  \n$EndComp\n";
    std::string changed = old;
    const std::size_t firstBlock = changed.find("$Comp\n");
    const std::size_t ina = changed.find("$Comp\nL Analog_ADC:INA233");
    changed.erase(ina, changed.find("$EndComp\n", ina) + 9 - ina);
    changed.insert(firstBlock, added);
    g.write("channel.sch", changed);
    g.port.expect("Warning - internal error - can not find component C?", "Zelvane", 0);
    g.port.expect("Warning - internal error - can not find component U22", "Zelvane", 0);
    g.port.expectPrefix(kChangedOnDiskQuestion, "Zelvane", kFlagsYesNoDefaultNo, kAnswerYes);

    g.save();

    EXPECT_EQ(g.read("channel.sch"), ReplaceAll(changed, "F 1 \"1k\"", "F 1 \"1k5\""));
    EXPECT_TRUE(g.port.allShown());
}

TEST(Instances, ABlockWhoseTimeStampNowBelongsToAnotherPartIsNotWritten) {
    Instances g;
    g.setValue(g.find("Left", "U22"), "INA219");
    std::string changed =
        ReplaceAll(g.read("channel.sch"), "L Analog_ADC:INA233", "L Analog_ADC:INA226");
    g.write("channel.sch", changed);
    // Nothing else changes in the file, so it is not rewritten and no question is asked.
    g.port.expect("Warning - internal error - can not find component U22", "Zelvane", 0);

    g.save();

    EXPECT_EQ(g.read("channel.sch"), changed);
    EXPECT_FALSE(g.exists("channel.sch.zlvsav"));
    EXPECT_TRUE(g.port.allShown());
}

// Without instance lines (a flat project, KiCad 4) the part line's reference names the
// component; one reference read with two different parts is said once and kept apart.
TEST(Instances, AReferenceOfTwoDifferentPartsIsLoggedOnceAndKeptApart) {
    SaveSession s;
    s.write("a.sch", kHeader + Block("L Device:R R5", "F 1 \"10k\" H 0 0 50  0000 C CNN\n") +
                         Block("L Device:C R5", "F 1 \"1n\" H 0 0 50  0000 C CNN\n") +
                         Block("L Device:R R5", "F 1 \"22k\" H 0 0 50  0000 C CNN\n") +
                         Block("L Device:L R5", "F 1 \"1u\" H 0 0 50  0000 C CNN\n"));
    s.load("a.sch");
    EXPECT_EQ(std::count(s.port.logLines.begin(), s.port.logLines.end(),
                         "R5 is used by two different parts: Device:R and Device:C"),
              1);
    EXPECT_EQ(std::count_if(s.port.logLines.begin(), s.port.logLines.end(),
                            [](const std::string& l) { return l.starts_with("R5 is used"); }),
              1);
    s.edit("R5", 1, "new", 3);  // list order is the reverse of reading order: the first R
    EXPECT_EQ(s.record("R5", 1).Value, "new");  // the other Device:R block
    EXPECT_EQ(s.record("R5", 2).Value, "1n");
    EXPECT_EQ(s.record("R5", 0).Value, "1u");
}

// Said where the loader meets it: before the next sheet is read, and before the loader
// goes back from a sheet to the file that names it.
TEST(Instances, AReferenceOfTwoPartsIsLoggedBeforeTheNextSheetIsRead) {
    SaveSession s;
    const std::string value = "F 1 \"1\" H 0 0 50  0000 C CNN\n";
    auto sheet = [](const std::string& file) {
        return "$Sheet\nS 0 0 100 100\nU 5B000001\nF0 \"" + file + "\" 60\nF1 \"" + file +
               "\" 60\n$EndSheet\n";
    };
    s.write("root.sch", kHeader + Block("L Device:R R1", value) + Block("L Device:C R1", value) +
                            sheet("a.sch") + sheet("b.sch") + Block("L Device:R R3", value));
    s.write("a.sch", kHeader + Block("L Device:R R2", value) + Block("L Device:L R2", value));
    s.write("b.sch", kHeader + Block("L Device:C R3", value));
    s.load("root.sch");
    EXPECT_EQ(
        s.port.logLines,
        (std::vector<std::string>{
            "Reading sheet root.sch", "R1 is used by two different parts: Device:R and Device:C",
            "Reading sheet a.sch", "R2 is used by two different parts: Device:R and Device:L",
            "Reading sheet b.sch", "R3 is used by two different parts: Device:C and Device:R"}));
}
