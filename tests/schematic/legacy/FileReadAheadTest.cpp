// Files read ahead on a second thread: the loader must get the same document, messages and
// file stamps as when it reads every file itself, and whatever was not read ahead, or no
// longer is the file of that name, it must read itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "Corpus.h"
#include "FakeUserPort.h"
#include "FieldText.h"
#include "FileReadAhead.h"
#include "LegacyLoader.h"
#include "LegacySheetFiles.h"
#include "LineReader.h"
#include "LoadOutcome.h"
#include "LoadedFolder.h"
#include "SchematicLoader.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

std::string Comp(const std::string& ref, const std::string& value) {
    return "$Comp\nL Device:R " + ref + "\nU 1 1 5A1B2C3D\nP 1000 1000\nF 0 \"" + ref +
           "\" H 1000 1000 50  0000 C CNN\nF 1 \"" + value +
           "\" H 1000 1000 50  0000 C CNN\n\t1    1000 1000\n\t1    0    0    -1  \n$EndComp\n";
}

std::string SheetBlock(const std::string& file) {
    return "$Sheet\nS 4000 1000 1500 1000\nF0 \"" + file + "\" 60\nF1 \"" + file +
           "\" 60\n$EndSheet\n";
}

std::string WithLineEnds(std::string text, const std::string& end) {
    std::string out;
    for (char c : text) out += c == '\n' ? end : std::string(1, c);
    return out;
}

// Loads `h`, reading ahead with `budget` (0: not at all).
LoadOutcome Load(const TestHierarchy& h, std::size_t budget) {
    return LoadAndRecord(h.dir, h.boxes, [&](Document& doc, FakeUserPort& port) {
        std::optional<FileReadAhead> ahead;
        if (budget > 0) ahead.emplace(h.root, budget);
        LoadLegacySheet(doc, port, h.root, ahead ? &*ahead : nullptr);
    });
}

// A hierarchy with what makes the order of files hard to guess: names found beside the
// root, beside the parent and in a sub-folder, a file used twice, a missing file, a file
// that refers back to the root, a "F1" line inside a component block, and the three kinds
// of line end.
void WriteTrickyHierarchy(const TempDir& dir) {
    dir.write("root.sch", kHeader + "Title \"T\"\n" + SheetBlock("sub/a.sch") + Comp("R1", "1k") +
                              SheetBlock("missing.sch") + SheetBlock("b.sch") +
                              SheetBlock("sub/a.sch") + SheetBlock("root.sch") + Comp("R2", "2k"));
    dir.write("sub/a.sch", kHeader + SheetBlock("c.sch") + Comp("R3", "3k"));
    dir.write("sub/c.sch", WithLineEnds(kHeader + "$Comp\nL Device:R R4\nF1 \"root.sch\" 60\n" +
                                            "$EndComp\n" + Comp("R5", "5k"),
                                        "\r"));
    dir.write("b.sch", WithLineEnds(kHeader + SheetBlock("sub/c.sch") + Comp("R6", "6k"), "\r\n"));
}

void ExpectTrickyBoxes(FakeUserPort& port) {
    port.expect("File not found missing.sch", kLoadErr, 0);
    port.expectPrefix("File root.sch refers back to itself", kLoadErr, 0);
}

}  // namespace

TEST(FileReadAhead, TheLoaderGetsEveryFileAndTheSameDocumentAsWithout) {
    TempDir tricky;
    WriteTrickyHierarchy(tricky);
    std::vector<TestHierarchy> hierarchies = {{tricky.path(), "root.sch", ExpectTrickyBoxes}};
    for (const CorpusEntry& e : CorpusHierarchies()) hierarchies.push_back({e.folder, e.root});

    for (const TestHierarchy& h : hierarchies) {
        SCOPED_TRACE(h.dir.string());
        const LoadOutcome alone = Load(h, 0);
        ASSERT_FALSE(alone.logLines.empty());
        // With a budget of one byte, the second thread waits for the loader after each file.
        for (std::size_t budget : {FileReadAhead::kDefaultBudget, std::size_t{1}}) {
            EXPECT_EQ(Load(h, budget), alone);
            // Every file the loader reads, in its order, was read ahead, byte for byte.
            ScopedCwd cwd(h.dir);
            FileReadAhead ahead(h.root, budget);
            for (const std::string& line : alone.logLines) {
                const std::string name = line.substr(std::string("Reading sheet ").size());
                const std::optional<FileReadAhead::Read> read =
                    ahead.take(name, *FileIdentity::of(name));
                ASSERT_TRUE(read) << name;
                EXPECT_EQ(std::string(read->bytes.get(), read->size), ReadFile(name)) << name;
            }
        }
    }
}

TEST(FileReadAhead, WhatWasNotReadAheadOrHasBeenReplacedIsLeftToTheLoader) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.write("root.sch", kHeader + SheetBlock("a.sch") + SheetBlock("pipe.sch") +
                              SheetBlock("b.sch") + SheetBlock("a.sch"));
    dir.write("a.sch", kHeader + Comp("R1", "1k"));
    dir.write("b.sch", kHeader + Comp("R2", "2k"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.sch").c_str(), 0600), 0);
    FileReadAhead ahead("root.sch");
    EXPECT_FALSE(ahead.take("nothing.sch", *FileIdentity::of("root.sch")));
    ASSERT_TRUE(ahead.take("root.sch", *FileIdentity::of("root.sch")));
    // Another file under the name read: not handed over, and dropped.
    EXPECT_FALSE(ahead.take("a.sch", *FileIdentity::of("b.sch")));
    // A FIFO is never opened ahead (it would wait for a writer).
    EXPECT_FALSE(ahead.take("pipe.sch", *FileIdentity::of("pipe.sch")));
    // Taking b.sch drops nothing that comes after it: the second a.sch is still there.
    const std::optional<FileReadAhead::Read> b = ahead.take("b.sch", *FileIdentity::of("b.sch"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size, ReadFile("b.sch").size());
    EXPECT_TRUE(ahead.take("a.sch", *FileIdentity::of("a.sch")));
    EXPECT_FALSE(ahead.take("a.sch", *FileIdentity::of("a.sch")));

    // Given up while it waits for room: nothing hangs.
    FileReadAhead full("root.sch", 1);
}

TEST(FileReadAhead, SubSheetFilesAreThoseOfSheetBlocksInOrder) {
    struct Case {
        std::string text;
        std::vector<std::string> files;
    } cases[] = {
        {SheetBlock("a.sch") + SheetBlock("b b.sch"), {"a.sch", "b b.sch"}},
        {WithLineEnds(SheetBlock("a.sch") + SheetBlock("b.sch"), "\r"), {"a.sch", "b.sch"}},
        {WithLineEnds(SheetBlock("a.sch"), "\r\n"), {"a.sch"}},
        // Inside a component block, and not at the start of a line, "$Sheet" starts nothing.
        {"$Comp\n$Sheet\nF1 \"x.sch\" 60\n$EndSheet\n$EndComp\n" + SheetBlock("a.sch"), {"a.sch"}},
        {"Text Notes 0 0 0 60 ~\nsee $Sheet\nF1 \"x.sch\" 60\n", {}},
        // Only a whole "$Comp" line starts a component block, and not inside a sheet block.
        {"$Comps\n" + SheetBlock("a.sch"), {"a.sch"}},
        // Told apart by every byte, not by their size and first byte.
        {"$Comq\n" + SheetBlock("a.sch"), {"a.sch"}},
        {"$Sheex\nF1 \"x.sch\" 60\n$EndSheet\n" + SheetBlock("a.sch"), {"a.sch"}},
        {"$Comp\n$EndCome\n" + SheetBlock("x.sch") + "$EndComp\n" + SheetBlock("a.sch"), {"a.sch"}},
        {"$Sheet\n$Comp\nF1 \"a.sch\" 60\n$EndSheet\n" + SheetBlock("b.sch"), {"a.sch", "b.sch"}},
        {WithLineEnds("$Comp\n$EndComp\n" + SheetBlock("a.sch"), "\r"), {"a.sch"}},
        // As the loader takes them: up to the last quote, or the whole rest.
        {"$Sheet\nF1 \"a\"b.sch\" 60\nF1 \"no quote.sch\n$EndSheet", {"a\"b.sch", "no quote.sch"}},
        {"$Sheet\nF1 \"last.sch\"", {"last.sch"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubSheetFiles(c.text, IndexLines(c.text, kLoaderLineStarts)), c.files) << c.text;
}

// The memory of a file the loader gave back holds whatever comes next, however much shorter:
// none of the earlier file's bytes or lines shows through, a last line without a line end
// included.
TEST(FileReadAhead, MemoryGivenBackHoldsTheNextFilesExactly) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    std::string big = kHeader + SheetBlock("a.sch") + SheetBlock("b.sch");
    for (int i = 0; i < 200; ++i) big += Comp(std::string("R").append(std::to_string(i)), "1k");
    dir.write("root.sch", big);
    dir.write("a.sch", kHeader + "$Comp\nL Device:R R7\nF 1 \"7k\" H 0 0 50  0000 C CNN");
    dir.write("b.sch", WithLineEnds(kHeader + Comp("R8", "8k"), "\r\n"));
    FileReadAhead ahead("root.sch", 1);  // each file waits to be taken before the next is read
    for (const char* name : {"root.sch", "a.sch", "b.sch"}) {
        SCOPED_TRACE(name);
        std::optional<FileReadAhead::Read> read = ahead.take(name, *FileIdentity::of(name));
        ASSERT_TRUE(read);
        const std::string text = ReadFile(name);
        ASSERT_EQ(std::string(read->bytes.get(), read->size), text);
        const LineIndex index = IndexLines(text, kLoaderLineStarts);
        ASSERT_EQ(read->index.lines.size(), index.lines.size());
        for (std::size_t i = 0; i < index.lines.size(); ++i) {
            EXPECT_EQ(read->index.lines[i].start, index.lines[i].start);
            EXPECT_EQ(read->index.lines[i].size, index.lines[i].size);
        }
        EXPECT_EQ(read->index.dollarLines, index.dollarLines);
        LineReader reader(std::move(*read));
        std::optional<FileBytes> used = reader.releaseBytes();
        ASSERT_TRUE(used);
        ahead.giveBack(std::move(*used));
    }
}
