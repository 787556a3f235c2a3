/*
 * Checks a save from start to finish on real files: a test writes sheet files into the folder of a
 * SaveSession, loads the top sheet, changes component records, saves, and compares the bytes on
 * disk with the expected text. Beside the sheets it looks at the ".zlvsav" backups, the log lines,
 * the red indicator and leftover temporary files. Records come from the load, so files are written
 * before it and edits follow it; an expected question is registered on the port before the save
 * that asks it. The table tests build a new session for each row, so files, records and log lines
 * do not carry over.
 */
#include "SaverTest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "FieldText.h"
#include "IoError.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

// Changes the first match only, so a caller gives enough context to pick the line, such as the
// quotes around a value or the x position after it. Text that is not found throws, because an
// expected result equal to the input would otherwise let a save that changed nothing pass.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("fixture lacks " + std::string(from));
    return text.replace(at, from.size(), to);
}

// Returns a reference, so a test can assign the text straight into the record. Assigning this way
// sets neither the record's Modified nor the indicator; the caller has to do both. Any kind other
// than 1 and 2 gives the user field, so callers pass 1 to 3.
RecordText& FieldOf(TKComponent& c, int kind) {
    return kind == 1 ? c.Value : kind == 2 ? c.Footpr : c.UserField;
}

}  // namespace

// The indicator, not the records, decides whether a save starts: a pending edit of R1 is ignored
// while it is off.
TEST(Saver, DoesNothingWhileTheIndicatorIsOff) {
    SaveSession s;
    const std::string original = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    s.write("a.sch", original);
    s.load("a.sch");
    s.edit("R1", 1, "4k7");
    // Other tests save right after an edit, so the edit leaves the indicator on. It has to be
    // turned off after the edit for this test to mean anything.
    s.port.red = false;
    s.port.logLines.clear();

    s.save();

    EXPECT_TRUE(s.port.logLines.empty());
    EXPECT_EQ(s.read("a.sch"), original);
    EXPECT_FALSE(s.exists("a.sch.zlvsav"));
    // The edit alone does not mark the sheet. The mark comes with a save that runs, as the check
    // of Source->Modified in AnEditChangesOnlyItsLinesInTheFileItCameFrom shows.
    EXPECT_FALSE(s.doc.fSheet()->Modified);
}

// The opposite of the test above: the indicator is on but no record is modified. The save runs to
// its end and reports success, yet no file is rewritten and no backup appears.
TEST(Saver, WithNothingModifiedOnlyTurnsTheIndicatorOff) {
    SaveSession s;
    const std::string original = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    s.write("a.sch", original);
    s.load("a.sch");
    s.port.red = true;
    s.port.logLines.clear();

    s.save();

    // Compares the whole log, so an "Updating file" line for the untouched sheet would fail here
    // too.
    EXPECT_EQ(s.port.logLines, std::vector<std::string>{"Modifications saved."});
    EXPECT_FALSE(s.port.red);
    EXPECT_EQ(s.read("a.sch"), original);
    EXPECT_FALSE(s.exists("a.sch.zlvsav"));
}

// Each row gives one field line as read and as it must be written. A new text replaces what stands
// between the quotes and the rest of the line is kept, except for the four digits before "C CNN":
// a footprint line goes from 0000 to 0001 when its old text was empty or the box is ticked,
// provided the new text is not empty. A line without a closing quote has no rest to keep, so a
// whole line is built at the block's position, 1000 2000.
TEST(Saver, RebuildsFieldLinesOfModifiedComponents) {
    struct Case {
        const char* name;
        std::string lineRead;
        std::optional<std::string> text;  // none: the loaded text, with the record modified
        // Goes into port.fpInvisible. A ticked box changes 0000 to 0001 in the two rows with a
        // non-empty footprint and "C CNN"; with "L CNN" or an empty new text the digits stay 0000.
        bool boxTicked;
        std::string lineWritten;
    } cases[] = {
        {"value", "F 1 \"10k\" H 1100 2000 50  0000 C CNN", "4k7", false,
         "F 1 \"4k7\" H 1100 2000 50  0000 C CNN"},
        {"footprint from empty is hidden", "F 2 \"\" H 1100 2000 50  0000 C CNN", "R_0603", false,
         "F 2 \"R_0603\" H 1100 2000 50  0001 C CNN"},
        {"footprint replaced, box clear", "F 2 \"R_0805\" V 1030 2000 50  0000 C CNN", "R_0603",
         false, "F 2 \"R_0603\" V 1030 2000 50  0000 C CNN"},
        {"footprint replaced, box ticked", "F 2 \"R_0805\" V 1030 2000 50  0000 C CNN", "R_0603",
         true, "F 2 \"R_0603\" V 1030 2000 50  0001 C CNN"},
        {"other justification never hidden", "F 2 \"R_0805\" V 1030 2000 50  0000 L CNN", "R_0603",
         true, "F 2 \"R_0603\" V 1030 2000 50  0000 L CNN"},
        {"user field", "F 3 \"\" H 1100 2000 50  0001 C CNN", "spare", false,
         "F 3 \"spare\" H 1100 2000 50  0001 C CNN"},
        {"box ticked hides the footprint of any modified component",
         "F 2 \"R_0805\" V 1030 2000 50  0000 C CNN", std::nullopt, true,
         "F 2 \"R_0805\" V 1030 2000 50  0001 C CNN"},
        {"footprint made empty keeps its visibility", "F 2 \"R_0805\" V 1030 2000 50  0000 C CNN",
         "", true, "F 2 \"\" V 1030 2000 50  0000 C CNN"},
        {"no closing quote gives a whole line", "F 1 \"10k", "4k7", false,
         "F 1 \"4k7\" H 1000 2000 50  0000 C CNN"},
        {"no closing quote, footprint hidden", "F 2 \"R_08", "R_0603", false,
         "F 2 \"R_0603\" H 1000 2000 50  0001 C CNN"},
        {"escaped quotes survive an unchanged text", "F 1 \"3\\\" x\\\\\" H 0 0 50  0000 C CNN",
         std::nullopt, false, "F 1 \"3\\\" x\\\\\" H 0 0 50  0000 C CNN"},
        {"escaped quotes end at the real closing quote", "F 1 \"3\\\" x\" H 0 0 50  0000 C CNN",
         "5", false, "F 1 \"5\" H 0 0 50  0000 C CNN"},
        {"flags inside the new text are not touched", "F 2 \"\" H 0 0 50  0000 C CNN",
         "A 0000 C CNN", false, "F 2 \"A 0000 C CNN\" H 0 0 50  0001 C CNN"},
        {"bytes of the new text written as they are", "F 1 \"x\" H 0 0 50  0000 C CNN",
         "4\xB5\xC2\xB5 \\\"7\\\"", false, "F 1 \"4\xB5\xC2\xB5 \\\"7\\\"\" H 0 0 50  0000 C CNN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        // Lines that must come through unchanged around the rebuilt one. The F 4 line carries a
        // name after its flags, which would be lost if it were rebuilt like the first three kinds.
        const std::string others =
            "F 0 \"R1\" H 0 0 50  0000 C CNN\nF 4 \"x\" H 0 0 50  0001 C CNN \"MPN\"\n";
        const std::string original = kHeader + Block("L R R1", c.lineRead + "\n" + others);
        s.write("a.sch", original);
        s.load("a.sch");
        TKComponent& r = s.record("R1");
        // The line's own number picks the record's text: a row starting with "F 2" sets Footpr. An
        // empty string is a real new text here, while no text leaves what the load put into the
        // record.
        if (c.text) FieldOf(r, FieldLineKind(c.lineRead)) = *c.text;
        // The text was set without s.edit, so the flag and the indicator are set by hand. Without
        // the indicator the save would do nothing.
        r.Modified = true;
        s.port.red = true;
        s.port.fpInvisible = c.boxTicked;

        s.save();

        const std::string written = kHeader + Block("L R R1", c.lineWritten + "\n" + others);
        EXPECT_EQ(s.read("a.sch"), written);
        // True for the row with escaped quotes and no new text. The record counts as modified
        // there, but the rebuilt bytes equal the old ones, so the file is not rewritten and gets
        // no backup.
        if (written == original)
            EXPECT_FALSE(s.exists("a.sch.zlvsav"));
        else
            EXPECT_EQ(s.read("a.sch.zlvsav"), original);
    }
}

// C1 stands in amp.sch, one of three sheets in the fixture. The other two must keep their bytes
// and get no backup, and the log names amp.sch alone.
TEST(Saver, AnEditChangesOnlyItsLinesInTheFileItCameFrom) {
    SaveSession s;
    CopyFixture(s, "saver/hier");
    s.load("root.sch");
    s.edit("C1", 1, "220n");
    s.port.logLines.clear();

    s.save();

    const std::string amp = ReadFile(DataFile("saver/hier/amp.sch"));
    EXPECT_EQ(s.read("amp.sch"), Replace(amp, "F 1 \"100n\"", "F 1 \"220n\""));
    EXPECT_EQ(s.read("amp.sch.zlvsav"), amp);
    EXPECT_EQ(s.read("root.sch"), ReadFile(DataFile("saver/hier/root.sch")));
    EXPECT_EQ(s.read("psu.sch"), ReadFile(DataFile("saver/hier/psu.sch")));
    EXPECT_FALSE(s.exists("root.sch.zlvsav"));
    EXPECT_FALSE(s.exists("psu.sch.zlvsav"));
    EXPECT_EQ(s.port.logLines,
              (std::vector<std::string>{"Updating file amp.sch", "Modifications saved."}));
    EXPECT_FALSE(s.port.red);
    // The marks outlive the save, so a later save considers this record again. What keeps the file
    // from being rewritten then is the comparison of bytes, not a cleared flag.
    EXPECT_TRUE(s.record("C1").Modified);
    EXPECT_TRUE(s.record("C1").Source->Modified);
}

// The units of U1 are two blocks and two records. The record listed first is not the
// one that was edited (as after a re-sort); both blocks take the edited texts.
TEST(Saver, AnEditOfOneUnitIsWrittenIntoEveryUnitOfThePart) {
    SaveSession s;
    CopyFixture(s, "saver/hier");
    s.load("root.sch");
    // Makes sure the edit below, at index 1, is not on the record listed first. A saver that took
    // the texts of the first match would then write the old value.
    ASSERT_FALSE(s.record("U1", 0).Modified);
    s.edit("U1", 1, "NE5532P", 1);

    s.save();

    const std::string amp = ReadFile(DataFile("saver/hier/amp.sch"));
    // Both units hold the same value, so the x positions 3000 and 5000 tell their lines apart.
    // Without them the second call could not be aimed at the second unit.
    std::string expected = Replace(amp, "F 1 \"NE5532\" H 3000", "F 1 \"NE5532P\" H 3000");
    expected = Replace(expected, "F 1 \"NE5532\" H 5000", "F 1 \"NE5532P\" H 5000");
    EXPECT_EQ(s.read("amp.sch"), expected);
}

// One edit changes exactly one line, byte for byte: every line keeps its own line end, a
// rebuilt line the end of the line it replaces, an added line the end of the line before.
TEST(Saver, KeepsEveryLineEnd) {
    // In the mixed row the rebuilt line keeps its LF although its neighbours end in CR and CR LF.
    // In the last row there is no value line: the new one follows F 0, which ends in CR, so it
    // ends in CR too, and it takes 5 6 from the position line.
    struct Case {
        const char* name;
        std::string input;
        std::string output;
    } cases[] = {
        {"CR LF",
         "EESchema Schematic File Version 2\r\n$Comp\r\nL R R1\r\nF 1 \"1\" H 0 0 50  0000 C "
         "CNN\r\n$EndComp\r\n",
         "EESchema Schematic File Version 2\r\n$Comp\r\nL R R1\r\nF 1 \"2\" H 0 0 50  0000 C "
         "CNN\r\n$EndComp\r\n"},
        {"CR", "EESchema Schematic File Version 2\r$Comp\rL R R1\rF 1 \"1\" H\r$EndComp\r",
         "EESchema Schematic File Version 2\r$Comp\rL R R1\rF 1 \"2\" H\r$EndComp\r"},
        {"mixed, no end on the last line",
         "EESchema Schematic File Version 2\r\nA\rB\r\n$Comp\r\nL R R1\rF 1 \"1\" H 0 0 50  "
         "0000 C CNN\n$EndComp\r\n\r\nlast",
         "EESchema Schematic File Version 2\r\nA\rB\r\n$Comp\r\nL R R1\rF 1 \"2\" H 0 0 50  "
         "0000 C CNN\n$EndComp\r\n\r\nlast"},
        {"an added line takes the end of the line before",
         "EESchema Schematic File Version 2\n$Comp\nL R R1\nP 5 6\r\nF 0 \"R1\" H\r$EndComp\n",
         "EESchema Schematic File Version 2\n$Comp\nL R R1\nP 5 6\r\nF 0 \"R1\" H\r"
         "F 1 \"2\" H 5 6 50  0001 C CNN\r$EndComp\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        s.write("a.sch", c.input);
        s.load("a.sch");
        s.edit("R1", 1, "2");
        s.save();
        EXPECT_EQ(s.read("a.sch"), c.output);
        EXPECT_EQ(s.read("a.sch.zlvsav"), c.input);
    }
}

// A save after edits to other files, or after an edit back to the old text, leaves a file
// whose bytes would not change alone, with its backup.
TEST(Saver, RewritesOnlyFilesWhoseBytesChange) {
    // Three saves in a row. The first turns 100n into 220n in amp.sch; the second must leave that
    // file and its backup alone; the third must rewrite it.
    SaveSession s;
    CopyFixture(s, "saver/hier");
    s.load("root.sch");
    s.edit("C1", 1, "220n");
    s.save();
    const std::string amp = s.read("amp.sch");
    const std::string ampBackup = s.read("amp.sch.zlvsav");
    s.port.logLines.clear();

    s.edit("U2", 1, "LM1117-3.3");  // another file
    // Marks a record of amp.sch as modified without changing its text. A save that went by the
    // flag would rewrite amp.sch and replace its backup with a copy of the same content.
    s.edit("U1", 1, "NE5532");      // U1's own text
    s.save();

    EXPECT_EQ(s.port.logLines,
              (std::vector<std::string>{"Updating file psu.sch", "Modifications saved."}));
    EXPECT_EQ(s.read("amp.sch"), amp);
    EXPECT_EQ(s.read("amp.sch.zlvsav"), ampBackup);
    EXPECT_FALSE(s.port.red);

    // The new bytes are compared with the file as it is now, not as it was loaded. The disk holds
    // 220n, so going back to 100n is a change, and the 220n version becomes the backup.
    s.edit("C1", 1, "100n");  // back to the text on disk before the first save
    s.save();
    EXPECT_EQ(s.read("amp.sch"), ReadFile(DataFile("saver/hier/amp.sch")));
    EXPECT_EQ(s.read("amp.sch.zlvsav"), amp);
}

// The backup moves one step with each save: after 10k, 1k and 2k it holds the 1k file. A backup
// that was there before the first save is replaced, not kept.
TEST(Saver, EachSaveKeepsTheFileAsItWasBeforeAsTheBackup) {
    SaveSession s;
    const std::string original = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    s.write("a.sch", original);
    s.write("a.sch.zlvsav", "an older backup");
    // Mode 0640, owner read and write and group read, must still be there after two saves. A
    // replacement file created with default permissions would lose it.
    ASSERT_EQ(::chmod(s.dir.file("a.sch").c_str(), 0640), 0);
    s.load("a.sch");

    s.edit("R1", 1, "1k");
    s.save();
    EXPECT_EQ(s.read("a.sch.zlvsav"), original);
    const std::string first = s.read("a.sch");
    EXPECT_EQ(first, Replace(original, "10k", "1k"));

    s.edit("R1", 1, "2k");
    s.save();
    EXPECT_EQ(s.read("a.sch.zlvsav"), first);
    EXPECT_EQ(s.read("a.sch"), Replace(original, "10k", "2k"));

    EXPECT_EQ(fs::status(s.dir.file("a.sch")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(s.leftovers().empty());
}

// b.sch is named by three sheet blocks, once as "./b.sch"; it is read three times but
// rewritten once, so its backup holds it as it was before the save.
TEST(Saver, RewritesAFileOncePerSaveWhateverNamesItHas) {
    SaveSession s;
    const std::string b = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    s.write("b.sch", b);
    s.write("root.sch", kHeader +
                            "$Sheet\nF0 \"B1\" 60\nF1 \"b.sch\" 60\n$EndSheet\n"
                            "$Sheet\nF0 \"B2\" 60\nF1 \"./b.sch\" 60\n$EndSheet\n"
                            "$Sheet\nF0 \"B3\" 60\nF1 \"b.sch\" 60\n$EndSheet\n");
    s.load("root.sch");
    // The root plus one sheet for each of the three blocks, so the single R1 block of b.sch has
    // three records.
    ASSERT_EQ(s.doc.sheetCount(), 4u);
    // Two of the three records get the new text and the one at index 1 stays unmodified with 10k.
    // The block must take its text from the modified records, whatever the third one holds.
    s.edit("R1", 1, "1k", 0);
    s.edit("R1", 1, "1k", 2);
    s.port.logLines.clear();

    s.save();

    EXPECT_EQ(s.read("b.sch"), Replace(b, "10k", "1k"));
    EXPECT_EQ(s.read("b.sch.zlvsav"), b);
    EXPECT_EQ(s.port.logLines,
              (std::vector<std::string>{"Updating file b.sch", "Modifications saved."}));
    EXPECT_FALSE(s.exists("root.sch.zlvsav"));
}

// Two sub-sheets of one name in different branches: an edit in the second still reaches
// its own file.
TEST(Saver, AnEditReachesItsFileWhenSheetNamesRepeat) {
    // Both sheet names and both base file names are equal; only the folders differ. Finding the
    // file by "Sub" or by "s.sch" could put the edit into the first one.
    SaveSession s;
    const std::string x = kHeader + Block("L R R1", "F 1 \"1\" H 0 0 50  0000 C CNN\n");
    const std::string y = kHeader + Block("L R R2", "F 1 \"2\" H 0 0 50  0000 C CNN\n");
    s.write("x/s.sch", x);
    s.write("y/s.sch", y);
    s.write("root.sch", kHeader +
                            "$Sheet\nF0 \"Sub\" 60\nF1 \"x/s.sch\" 60\n$EndSheet\n"
                            "$Sheet\nF0 \"Sub\" 60\nF1 \"y/s.sch\" 60\n$EndSheet\n");
    s.load("root.sch");
    s.edit("R2", 1, "22");

    s.save();

    // The quotes keep Replace from hitting the 2 in the reference R2, which comes earlier in the
    // block.
    EXPECT_EQ(s.read("y/s.sch"), Replace(y, "\"2\"", "\"22\""));
    EXPECT_EQ(s.read("x/s.sch"), x);
    EXPECT_FALSE(s.exists("x/s.sch.zlvsav"));
}

// R1 exists in both files, as two different parts; only b.sch's R1 is edited. a.sch is
// rewritten for C1, and its own R1 block, whose records are all unmodified, stays as it was.
TEST(Saver, BlocksTakeTextsOnlyFromRecordsOfTheirOwnFile) {
    // C1 is edited as well so that a.sch has to be rewritten and its R1 block is really processed.
    // A saver that matched by reference alone would write b.sch's 2k over the 10k there.
    SaveSession s;
    const std::string a = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n") +
                          "$Sheet\nF0 \"B\" 60\nF1 \"b.sch\" 60\n$EndSheet\n" +
                          Block("L C C1", "F 1 \"1n\" H 0 0 50  0000 C CNN\n");
    const std::string b = kHeader + Block("L R_Small R1", "F 1 \"1k\" H 0 0 50  0000 C CNN\n");
    s.write("a.sch", a);
    s.write("b.sch", b);
    s.load("a.sch");
    // The edit below gives no index and reaches the R1 listed first. If the load order changed, it
    // would hit a.sch's part and the test would check something else.
    ASSERT_EQ(s.record("R1").Source->FileName, "b.sch");  // listed before a.sch's R1
    s.edit("R1", 1, "2k");
    s.edit("C1", 1, "2n");

    s.save();

    EXPECT_EQ(s.read("a.sch"), Replace(a, "\"1n\"", "\"2n\""));
    EXPECT_EQ(s.read("b.sch"), Replace(b, "\"1k\"", "\"2k\""));
}

// Covers a "#" in the reference and one in the library name. Neither block has a record, but the
// one expected to be reported is R99, which came into the file after the load.
TEST(Saver, ReportsBlocksWithoutARecordAndCopiesThemUnchanged) {
    SaveSession s;
    // The loader passes over every part line with "#", and so does the saver.
    const std::string power = Block("L power:GND #PWR01", "F 1 \"GND\" H 0 0 50  0000 C CNN\n");
    const std::string hashLib = Block("L Lib#X:R R5", "F 1 \"5\" H 0 0 50  0000 C CNN\n");
    const std::string r1 = Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    s.write("a.sch", kHeader + power + hashLib + r1);
    s.load("a.sch");
    s.edit("R1", 1, "1k");
    // A block added to the file after loading.
    const std::string added = Block("L R R99", "F 1 \"99\" H 0 0 50  0000 C CNN\n");
    s.write("a.sch", kHeader + power + hashLib + r1 + added);
    s.port.expect("Warning - internal error - can not find component R99", "Zelvane", 0);
    // Writing the file again after the load also makes it count as changed on disk. The answer
    // must be Yes, or nothing would be written.
    s.port.expectPrefix(kChangedOnDiskQuestion, "Zelvane", kFlagsYesNoDefaultNo, kAnswerYes);

    s.save();

    EXPECT_EQ(s.read("a.sch"), kHeader + power + hashLib + Replace(r1, "10k", "1k") + added);
    EXPECT_EQ(s.port.logLines.back(), "Modifications saved.");
}

// If the saver saw a block where the loader sees none, the blocks after it would no longer be
// matched rightly. With a "$Sheet" inside a "#" block taken for a real start, for instance, the
// search for "$EndSheet" would run past R1. The odd text must be copied as it is and the edit must
// still reach R1.
TEST(Saver, CountsBlocksAsTheLoaderDoes) {
    // Lines that look like block starts where the loader reads none.
    const char* oddities[] = {
        "$Comp\nL power:GND #PWR01\n$Sheet\nF 1 \"x\"\n$EndComp\n",  // rest of a "#" block
        "$Comp\nL power:GND #PWR02\n$Comp\nL R R9\nF 1 \"9\"\n$EndComp\n",
        "$Sheet\n$Comp\nL R R9\nF 1 \"9\"\n$EndComp\n$EndSheet\n",  // inside a sheet block
    };
    const std::string r1 = Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    for (const char* odd : oddities) {
        SCOPED_TRACE(odd);
        SaveSession s;
        s.write("a.sch", kHeader + odd + r1);
        s.load("a.sch");
        s.edit("R1", 1, "1k");
        s.save();
        EXPECT_EQ(s.read("a.sch"), kHeader + odd + Replace(r1, "10k", "1k"));
    }
}

// A missing line is added when the record has a text for it, after the field line with the highest
// number below its own: F 2 goes between F 1 and F 4, and F 3 after the F 2 just added. With no
// field lines at all it follows the position line.
TEST(Saver, AddsMissingFieldLinesOfModifiedComponents) {
    // The y position here is 2100 while the block stands at 2000, so an added line that copied its
    // neighbour's position instead of the block's would be noticed.
    const std::string f0 = "F 0 \"R1\" H 1000 2100 50  0000 C CNN\n";
    const std::string f1 = "F 1 \"10k\" H 1000 2000 50  0000 C CNN\n";
    const std::string f2 = "F 2 \"R_0805\" H 1000 2000 50  0001 C CNN\n";
    const std::string f4 = "F 4 \"x\" H 1000 2000 50  0001 C CNN \"MPN\"\n";
    // Builds the expected new line: the block's position and the digits 0001, also for a value.
    auto added = [](int n, const std::string& text) {
        return "F " + std::to_string(n) + " \"" + text + "\" H 1000 2000 50  0001 C CNN\n";
    };
    struct Case {
        const char* name;
        std::string fields;
        std::string value, footpr, user;
        std::string expected;
    } cases[] = {
        {"footprint and user field after the value", f0 + f1, "10k", "R_0603", "note",
         f0 + f1 + added(2, "R_0603") + added(3, "note")},
        {"only the reference field", f0, "1k", "", "", f0 + added(1, "1k")},
        {"value between reference and footprint", f0 + f2, "1k", "R_0805", "",
         f0 + added(1, "1k") + f2},
        {"footprint before a custom field", f0 + f1 + f4, "10k", "R", "",
         f0 + f1 + added(2, "R") + f4},
        {"no field lines: after the position line", "", "1k", "", "", added(1, "1k")},
        {"empty texts add nothing", f0 + f1, "10k", "", "", f0 + f1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        s.write("a.sch", kHeader + Block("L R R1", c.fields));
        s.load("a.sch");
        TKComponent& r = s.record("R1");
        // All three texts are set in each row, so a row repeats the loaded text of a field it does
        // not change, such as 10k or R_0805. An empty string for a field that has a line would be
        // an edit.
        r.Value = c.value;
        r.Footpr = c.footpr;
        r.UserField = c.user;
        r.Modified = true;
        s.port.red = true;

        s.save();

        EXPECT_EQ(s.read("a.sch"), kHeader + Block("L R R1", c.expected));
    }
}

// In the first row the "F 1" before the part line belongs to no known part yet and stays, while
// the one after it is rebuilt. In the second the new F 2 follows F 1, not F 0, though F 0 is
// listed last, and that last line still has no line end. Neither block has a position line, so the
// added line gets 0 0.
TEST(Saver, CopiesOddBlockShapesWithoutLosingALine) {
    struct Case {
        const char* name;
        std::string input;
        std::string output;
    } cases[] = {
        {"field lines before the part line stay; no position line gives 0 0",
         kHeader + "$Comp\nF 1 \"early\" H\nL R R1\nF 1 \"10k\" H\n$EndComp\nafter\n",
         kHeader + "$Comp\nF 1 \"early\" H\nL R R1\nF 1 \"new\" H\n"
                   "F 2 \"R_0603\" H 0 0 50  0001 C CNN\n$EndComp\nafter\n"},
        {"the file ends inside the block",
         kHeader + "$Comp\nL R R1\nU 1 1 X\nF 1 \"10k\" H\nF 0 \"R1\" H",
         kHeader + "$Comp\nL R R1\nU 1 1 X\nF 1 \"new\" H\nF 2 \"R_0603\" H 0 0 50  0001 C CNN\n"
                   "F 0 \"R1\" H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        s.write("a.sch", c.input);
        s.load("a.sch");
        s.edit("R1", 1, "new");
        s.edit("R1", 2, "R_0603");  // no footprint line: one is added, also to an unfinished block
        s.save();
        EXPECT_EQ(s.read("a.sch"), c.output);
    }
}

// The link stays a link; the file it leads to gets the new content, with the backup
// beside it.
TEST(Saver, ASymbolicLinkKeepsLeadingToTheNewContent) {
    // Renaming a new file over the name that was loaded would turn the link into a plain file and
    // leave real/a.sch with the old content. The link has to be followed first, and the backup
    // goes into the folder of the real file.
    SaveSession s;
    const std::string original = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
    s.write("real/a.sch", original);
    fs::create_directories(s.dir.path() / "work");
    // A relative target counts from the link's own folder, work, hence the step up.
    fs::create_symlink("../real/a.sch", s.dir.path() / "work/a.sch");
    s.load("work/a.sch");
    s.edit("R1", 1, "1k");

    s.save();

    EXPECT_TRUE(fs::is_symlink(s.dir.path() / "work/a.sch"));
    EXPECT_EQ(s.read("work/a.sch"), Replace(original, "10k", "1k"));
    EXPECT_EQ(s.read("real/a.sch.zlvsav"), original);
    EXPECT_FALSE(s.exists("work/a.sch.zlvsav"));
    // The entry before the closing "Modifications saved." line. It shows the name the sheet was
    // loaded by, not the one the link leads to.
    EXPECT_EQ(s.port.logLines.end()[-2], "Updating file work/a.sch");
}

// The sheet is replaced after the edit, so the load succeeds and the save is the first to meet the
// change. It must fail as a whole and leave the older backup as it was.
TEST(Saver, ASheetFileThatVanishedOrIsNoLongerAFileStopsTheSave) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> replace;
        std::string errorText;
    } cases[] = {
        {"deleted", [](const std::string& f) { fs::remove(f); }, "No such file or directory"},
        {"now a folder",
         [](const std::string& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "Is a directory"},
        {"now a FIFO",
         [](const std::string& f) {
             fs::remove(f);
             // Opening a FIFO for reading normally waits for a writer, so a save that did so would
             // hang instead of failing. ASSERT_EQ needs a function that returns void, and a
             // failure leaves just this lambda.
             ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        s.write("a.sch", kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n"));
        s.write("a.sch.zlvsav", "older backup");
        s.load("a.sch");
        s.edit("R1", 1, "1k");
        c.replace(s.dir.file("a.sch"));
        s.port.logLines.clear();

        try {
            s.save();
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.errorText), std::string::npos) << e.what();
        }
        // The indicator stays on because the edit is still unsaved; a save that turned it off
        // would make the next attempt do nothing.
        EXPECT_TRUE(s.port.red);
        EXPECT_TRUE(s.port.logLines.empty());
        EXPECT_EQ(s.read("a.sch.zlvsav"), "older backup");
        EXPECT_TRUE(s.leftovers().empty());
    }
}

// A file replaced since loading is rewritten by its name, with the edits applied to the
// blocks it now holds.
TEST(Saver, ASheetFileReplacedSinceLoadingIsRewrittenByName) {
    // The new file has an extra line, another value and another position. The result must keep
    // "Text note" and 5 5 and change 47k to 1k, which shows that the edit is applied to the
    // present bytes, not to those loaded.
    SaveSession s;
    s.write("a.sch", kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n"));
    s.load("a.sch");
    s.edit("R1", 1, "1k");
    const std::string replaced =
        kHeader + "Text note\n" + Block("L R R1", "F 1 \"47k\" H 5 5 50  0000 C CNN\n");
    s.write("a.sch.new", replaced);
    // The rename puts a different file under the old name, where a plain write would change the
    // content of the same one.
    fs::rename(s.dir.file("a.sch.new"), s.dir.file("a.sch"));
    s.port.expect(std::string(kChangedOnDiskQuestion) + "a.sch\n" + kChangedOnDiskAsk, "Zelvane",
                  kFlagsYesNoDefaultNo, kAnswerYes);

    s.save();

    EXPECT_EQ(s.read("a.sch"), Replace(replaced, "47k", "1k"));
    EXPECT_EQ(s.read("a.sch.zlvsav"), replaced);
}

// A file the save may not replace stops it before anything is written, also in another
// file of the save; the report names the file and the reason. The backup as a second name
// of the file (left by a save that stopped between its two renames) is no reason.
TEST(Saver, AFileThatMayNotBeReplacedStopsTheSaveBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(SaveSession&)> prepare;
        std::string error;  // empty: the save succeeds
    } cases[] = {
        {"write-protected",
         [](SaveSession& s) {
             // Read permission for all and write permission for none. Renaming over a file needs
             // write permission on the folder, not on the file, so the rename would not fail by
             // itself and the save has to check.
             fs::permissions(s.dir.file("sub.sch"), fs::perms::others_read | fs::perms::group_read |
                                                        fs::perms::owner_read);
         },
         "Cannot save sub.sch: the file is write-protected\nNothing was saved."},
        {"a second name",
         [](SaveSession& s) {
             // After a rename, copy.sch would still lead to the old file and the two names would
             // no longer share their content.
             fs::create_hard_link(s.dir.file("sub.sch"), s.dir.file("copy.sch"));
         },
         "Cannot save sub.sch: the file has 2 names (hard links); the others would keep the "
         "old content\nNothing was saved."},
        {"the backup as its second name",
         [](SaveSession& s) {
             // The link count is 2 here as well, so the count alone cannot decide; the save has to
             // see that the other name is the backup.
             fs::create_hard_link(s.dir.file("sub.sch"), s.dir.file("sub.sch.zlvsav"));
         },
         ""},
    };
    const std::string sub = kHeader + Block("L R R2", "F 1 \"2\" H 0 0 50  0000 C CNN\n");
    const std::string root = kHeader + Block("L R R1", "F 1 \"1\" H 0 0 50  0000 C CNN\n") +
                             "$Sheet\nF0 \"S\" 60\nF1 \"sub.sch\" 60\n$EndSheet\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        s.write("sub.sch", sub);
        s.write("root.sch", root);
        s.load("root.sch");
        // Both sheets have an edit to write, but only sub.sch is prepared to refuse. That root.sch
        // also stays as it was shows that the checks come before the first file is replaced.
        s.edit("R1", 1, "11");
        s.edit("R2", 1, "22");
        c.prepare(s);
        s.port.logLines.clear();

        std::optional<std::string> error;
        try {
            s.save();
        } catch (const IoError& e) {
            error = e.what();
        }

        EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
        if (c.error.empty()) {
            // The message after << is evaluated only when the check fails, and then error holds a
            // text, so reading it is valid.
            EXPECT_FALSE(error) << *error;
            EXPECT_EQ(s.read("sub.sch"), Replace(sub, "\"2\"", "\"22\""));
            EXPECT_EQ(s.read("sub.sch.zlvsav"), sub);
            // The new sub.sch is a file of its own with one name; the old file lives on under the
            // backup's name alone.
            EXPECT_EQ(fs::hard_link_count(s.dir.file("sub.sch")), 1u);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, c.error);
        EXPECT_EQ(s.read("sub.sch"), sub);
        EXPECT_EQ(s.read("root.sch"), root);
        EXPECT_FALSE(s.exists("sub.sch.zlvsav"));
        EXPECT_FALSE(s.exists("root.sch.zlvsav"));
        EXPECT_TRUE(s.port.logLines.empty());
        EXPECT_TRUE(s.port.red);
    }
}
