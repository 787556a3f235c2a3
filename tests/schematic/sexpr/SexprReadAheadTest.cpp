// .kicad_sch files parsed ahead on a second thread: the loader must get the same document,
// messages and file stamps as when it reads every file itself; what was not read ahead, or
// is no longer the file of that name, it reads itself.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Corpus.h"
#include "FakeUserPort.h"
#include "LoadOutcome.h"
#include "LoadedFolder.h"
#include "SexprLoader.h"
#include "SexprReadAhead.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

std::string Symbol(const std::string& uuid, const std::string& ref, const std::string& value) {
    return "  (symbol (lib_id \"Device:R\") (at 10 10 0) (unit 1) (uuid \"" + uuid +
           "\")\n    (property \"Reference\" \"" + ref +
           "\" (at 0 0 0))\n    (property \"Value\" \"" + value + "\" (at 0 0 0)))\n";
}

std::string Sheet(const std::string& uuid, const std::string& file) {
    return "  (sheet (at 0 0) (size 10 10) (uuid \"" + uuid +
           "\")\n    (property \"Sheetname\" \"" + file +
           "\" (at 0 0 0))\n    (property \"Sheetfile\" \"" + file + "\" (at 0 0 0)))\n";
}

std::string File(const std::string& uuid, const std::string& items) {
    return "(kicad_sch (version 20230121) (generator eeschema)\n  (uuid \"" + uuid + "\")\n" +
           items + ")\n";
}

LoadOutcome Load(const TestHierarchy& h, bool ahead) {
    return LoadAndRecord(h.dir, h.boxes, [&](Document& doc, FakeUserPort& port) {
        std::optional<SexprReadAhead> reader;
        if (ahead) reader.emplace(h.root);
        LoadSexprSheet(doc, port, h.root, reader ? &*reader : nullptr);
    });
}

// Names found beside the root and in a sub-folder, a file used twice, a missing file, and a
// file that refers back to the root; the reading ahead ends at the first of those.
void WriteTrickyHierarchy(const TempDir& dir) {
    dir.write("root.kicad_sch",
              File("r", Symbol("1", "R1", "1k") + Sheet("s1", "sub/a.kicad_sch") +
                            Sheet("s2", "b.kicad_sch") + Sheet("s3", "sub/a.kicad_sch") +
                            Sheet("s4", "missing.kicad_sch") + Sheet("s5", "b.kicad_sch") +
                            Sheet("s6", "root.kicad_sch")));
    dir.write("sub/a.kicad_sch", File("a", Symbol("2", "R2", "2k") + Sheet("s7", "c.kicad_sch")));
    dir.write("sub/c.kicad_sch", File("c", Symbol("3", "R3", "3k")));
    dir.write("b.kicad_sch", File("b", Symbol("4", "R4", "4k") + Symbol("4", "R5", "5k")));
}

void ExpectTrickyBoxes(FakeUserPort& port) {
    port.expect("File not found missing.kicad_sch", kLoadErr, 0);
    port.expectPrefix("File root.kicad_sch refers back to itself", kLoadErr, 0);
}

// Files larger than the reading ahead reads early, whose stamps the loader completes.
void WriteLargeHierarchy(const TempDir& dir) {
    std::string symbols;
    while (symbols.size() <= SexprReadAhead::kEarlyReadBytes) {
        const std::string n = std::to_string(symbols.size());
        symbols += Symbol("u" + n, "R" + n, n);
    }
    dir.write("root.kicad_sch", File("r", symbols + Sheet("s1", "big.kicad_sch")));
    dir.write("big.kicad_sch", File("b", symbols));
}

}  // namespace

TEST(SexprReadAhead, TheLoaderGetsTheSameDocumentAsWithout) {
    TempDir tricky;
    WriteTrickyHierarchy(tricky);
    TempDir large;
    WriteLargeHierarchy(large);
    std::vector<TestHierarchy> hierarchies = {{tricky.path(), "root.kicad_sch", ExpectTrickyBoxes},
                                              {large.path(), "root.kicad_sch"}};
    for (const CorpusEntry& e : SexprCorpusHierarchies()) hierarchies.push_back({e.folder, e.root});
    for (const TestHierarchy& h : hierarchies) {
        SCOPED_TRACE(h.dir.string());
        const LoadOutcome alone = Load(h, false);
        ASSERT_FALSE(alone.records.empty());
        EXPECT_EQ(Load(h, true), alone);
    }
}

TEST(SexprReadAhead, WhatIsNotAsTheLoaderFindsItEndsTheReadingAhead) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.write("root.kicad_sch", File("r", Sheet("s1", "a.kicad_sch") + Sheet("s2", "b.kicad_sch") +
                                              Sheet("s3", "c.kicad_sch")));
    dir.write("a.kicad_sch", File("a", Symbol("1", "R1", "1k")));
    dir.write("b.kicad_sch", File("b", Symbol("2", "R2", "2k")));
    dir.write("c.kicad_sch", "(kicad_sch (version 20230121)\n  (uuid \"c\")\n");  // not whole
    const auto id = [](const char* name) { return *FileIdentity::of(name); };
    {
        SexprReadAhead ahead("root.kicad_sch");
        std::optional<SexprReadAhead::Parsed> root =
            ahead.take("root.kicad_sch", id("root.kicad_sch"));
        ASSERT_TRUE(root);
        EXPECT_EQ(std::string_view(root->file.bytes), ReadFile("root.kicad_sch"));
        ASSERT_TRUE(root->top);
        EXPECT_EQ(root->top->items().size(), 7u);  // head, version, generator, uuid, 3 sheets
        ahead.giveBack(*std::move(root));
        ASSERT_TRUE(ahead.take("a.kicad_sch", id("a.kicad_sch")));
        // Another file under the name: not handed over, and nothing later is.
        EXPECT_FALSE(ahead.take("b.kicad_sch", id("a.kicad_sch")));
        EXPECT_FALSE(ahead.take("b.kicad_sch", id("b.kicad_sch")));
    }
    {
        SexprReadAhead ahead("root.kicad_sch");
        for (const char* name : {"root.kicad_sch", "a.kicad_sch", "b.kicad_sch"})
            EXPECT_TRUE(ahead.take(name, id(name))) << name;
        // A file that is not whole is left to the loader, which names the fault.
        EXPECT_FALSE(ahead.take("c.kicad_sch", id("c.kicad_sch")));
    }
    // Given up while it waits for room: nothing hangs.
    SexprReadAhead unused("root.kicad_sch");
}
