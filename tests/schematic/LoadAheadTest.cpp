// The reading ahead begun before the load (as the program does while its window is made):
// a load that takes it must find what a load that reads for itself finds, whatever happened
// to the files in between, and one begun for another file or format must be left out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Corpus.h"
#include "FakeUserPort.h"
#include "FileReadAhead.h"
#include "LoadAhead.h"
#include "LoadOutcome.h"
#include "LoadedFolder.h"
#include "SchematicLoader.h"
#include "SexprReadAhead.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

std::string LegacyFile(const std::string& sub, const std::string& ref) {
    std::string text = kHeader;
    if (!sub.empty())
        text += "$Sheet\nS 4000 1000 1500 1000\nF0 \"" + sub + "\" 60\nF1 \"" + sub +
                "\" 60\n$EndSheet\n";
    return text + "$Comp\nL Device:R " + ref + "\nU 1 1 5A1B2C3D\nP 1000 1000\nF 0 \"" + ref +
           "\" H 1000 1000 50  0000 C CNN\nF 1 \"1k\" H 1000 1000 50  0000 C CNN\n$EndComp\n";
}

std::string SexprFile(const std::string& sub, const std::string& ref) {
    std::string items = "  (symbol (lib_id \"Device:R\") (at 10 10 0) (unit 1) (uuid \"u-" + ref +
                        "\")\n    (property \"Reference\" \"" + ref +
                        "\" (at 0 0 0))\n    (property \"Value\" \"1k\" (at 0 0 0)))\n";
    if (!sub.empty())
        items += "  (sheet (at 0 0) (size 10 10) (uuid \"s-" + sub +
                 "\")\n    (property \"Sheetname\" \"" + sub +
                 "\" (at 0 0 0))\n    (property \"Sheetfile\" \"" + sub + "\" (at 0 0 0)))\n";
    return "(kicad_sch (version 20230121) (generator eeschema)\n  (uuid \"r-" + ref + "\")\n" +
           items + ")\n";
}

// The load of `h`, reading ahead for itself.
LoadOutcome LoadAlone(const TestHierarchy& h) {
    return LoadAndRecord(h.dir, h.boxes,
                         [&](Document& doc, FakeUserPort& port) { LoadSheet(doc, port, h.root); });
}

// The load of `h` taking a reading ahead begun for `startedFor` a moment before, after
// `between` has run (in the load's working folder).
LoadOutcome LoadTaking(
    const TestHierarchy& h, const std::string& startedFor,
    const std::function<void()>& between = [] {}) {
    // In the load's folder throughout: the reading thread opens the files by their names.
    ScopedCwd cwd(h.dir);
    std::unique_ptr<LoadAhead> ahead = LoadAhead::start(startedFor);
    // Time for the reading thread to read what it may before the load comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    between();
    return LoadAndRecord(h.dir, h.boxes, [&](Document& doc, FakeUserPort& port) {
        LoadSheet(doc, port, h.root, std::move(ahead));
    });
}

}  // namespace

TEST(LoadAhead, ALoadThatTakesItFindsWhatALoadOfItsOwnFinds) {
    TempDir legacy, sexpr;
    legacy.write("root.sch", LegacyFile("a.sch", "R1"));
    legacy.write("a.sch", LegacyFile("", "R2"));
    sexpr.write("root.kicad_sch", SexprFile("a.kicad_sch", "R1"));
    sexpr.write("a.kicad_sch", SexprFile("", "R2"));
    std::vector<TestHierarchy> hierarchies = {{legacy.path(), "root.sch"},
                                              {sexpr.path(), "root.kicad_sch"}};
    for (const CorpusEntry& e : CorpusHierarchies()) hierarchies.push_back({e.folder, e.root});
    for (const CorpusEntry& e : SexprCorpusHierarchies()) hierarchies.push_back({e.folder, e.root});
    for (const TestHierarchy& h : hierarchies) {
        SCOPED_TRACE(h.dir.string());
        const LoadOutcome alone = LoadAlone(h);
        ASSERT_FALSE(alone.records.empty());
        EXPECT_EQ(LoadTaking(h, h.root), alone);
    }
}

// What the files became between the start of the reading and the load is what the load
// finds: a file replaced, a root turned into the other format; and a reading ahead begun
// for another file is stopped, not taken.
TEST(LoadAhead, TheLoadFindsTheFilesAsTheyAreWhenItComes) {
    struct Case {
        const char* what;
        std::string root;
        std::string startedFor;
        std::function<void(const TempDir&)> between;
    };
    const std::vector<Case> cases = {
        {"legacy sub-sheet replaced", "root.sch", "root.sch",
         [](const TempDir& d) {
             d.write("new.sch", LegacyFile("", "R9"));
             ASSERT_EQ(std::rename("new.sch", "a.sch"), 0);
         }},
        {"legacy root now a .kicad_sch file", "root.sch", "root.sch",
         [](const TempDir& d) {
             d.write("new.sch", SexprFile("", "R8"));
             ASSERT_EQ(std::rename("new.sch", "root.sch"), 0);
         }},
        {".kicad_sch sub-sheet replaced", "root.kicad_sch", "root.kicad_sch",
         [](const TempDir& d) {
             d.write("new.kicad_sch", SexprFile("", "R9"));
             ASSERT_EQ(std::rename("new.kicad_sch", "a.kicad_sch"), 0);
         }},
        {".kicad_sch root now a legacy file", "root.kicad_sch", "root.kicad_sch",
         [](const TempDir& d) {
             d.write("new.sch", LegacyFile("", "R8"));
             ASSERT_EQ(std::rename("new.sch", "root.kicad_sch"), 0);
         }},
        {"begun for another file", "root.sch", "a.sch", [](const TempDir&) {}},
        {"begun for a file of the other format", "root.sch", "root.kicad_sch",
         [](const TempDir&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("root.sch", LegacyFile("a.sch", "R1"));
        dir.write("a.sch", LegacyFile("", "R2"));
        dir.write("root.kicad_sch", SexprFile("a.kicad_sch", "R3"));
        dir.write("a.kicad_sch", SexprFile("", "R4"));
        const TestHierarchy h{dir.path(), c.root};
        const LoadOutcome taking = LoadTaking(h, c.startedFor, [&] { c.between(dir); });
        EXPECT_EQ(taking, LoadAlone(h));
    }
}

TEST(LoadAhead, IsTakenOnlyForItsFileAndFormat) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.write("root.sch", LegacyFile("", "R1"));
    dir.write("root.kicad_sch", SexprFile("", "R2"));
    EXPECT_EQ(LoadAhead::start(""), nullptr);

    std::unique_ptr<LoadAhead> legacy = LoadAhead::start("root.sch");
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->takeSexpr("root.sch"), nullptr);
    EXPECT_EQ(legacy->takeLegacy("./root.sch"), nullptr);
    EXPECT_NE(legacy->takeLegacy("root.sch"), nullptr);
    EXPECT_EQ(legacy->takeLegacy("root.sch"), nullptr);  // taken once

    std::unique_ptr<LoadAhead> sexpr = LoadAhead::start("root.kicad_sch");
    ASSERT_NE(sexpr, nullptr);
    EXPECT_EQ(sexpr->takeLegacy("root.kicad_sch"), nullptr);
    EXPECT_NE(sexpr->takeSexpr("root.kicad_sch"), nullptr);

    // Begun for a file that is not there: the load reports it as without.
    const TestHierarchy missing{dir.path(), "missing.sch", [](FakeUserPort& port) {
                                    port.expect("File not found missing.sch", kLoadErr, 0);
                                }};
    EXPECT_EQ(LoadTaking(missing, "missing.sch"), LoadAlone(missing));
}
