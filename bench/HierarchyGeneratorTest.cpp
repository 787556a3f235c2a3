#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Document.h"
#include "FakeUserPort.h"
#include "HierarchyGenerator.h"
#include "SchematicLoader.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::bench;
using zelvane::test::FakeUserPort;
using zelvane::test::ReadFile;
using zelvane::test::ScopedCwd;
using zelvane::test::TempDir;

TEST(HierarchyGenerator, SameShapeGivesTheSameBytesAndAnotherSeedOtherBytes) {
    const HierarchyShape shape{700, 9, 42};
    TempDir a, b, c;
    GeneratedHierarchy first = HierarchyGenerator(shape).write(a.path().string());
    GeneratedHierarchy again = HierarchyGenerator(shape).write(b.path().string());
    GeneratedHierarchy other = HierarchyGenerator({700, 9, 43}).write(c.path().string());
    ASSERT_EQ(first.files, again.files);
    ASSERT_EQ(first.files, other.files);
    bool anyDiffers = false;
    for (const std::string& f : first.files) {
        EXPECT_EQ(ReadFile(a.file(f)), ReadFile(b.file(f))) << f;
        anyDiffers |= ReadFile(a.file(f)) != ReadFile(c.file(f));
    }
    EXPECT_TRUE(anyDiffers);
}

// What the generator promises is what a load finds: the component and sheet records it
// announced, no message box, LF line ends only, and the shapes the benchmark relies on.
TEST(HierarchyGenerator, LoadYieldsTheAnnouncedRecords) {
    struct Case {
        std::size_t components;
        std::size_t files;
    } cases[] = {
        {1, 1},      // a root alone, no repeated file
        {3, 2},      // the root refers twice to its only sub-sheet
        {40, 5},     // four children of the root, the last also the repeated one
        {2000, 30},  // sub-sheets nested three deep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.components) + " over " + std::to_string(c.files));
        TempDir dir;
        GeneratedHierarchy made = HierarchyGenerator({c.components, c.files, 7}).write(dir.path());
        EXPECT_EQ(made.components, c.components);
        EXPECT_EQ(made.files.size(), c.files);

        std::uint64_t bytes = 0;
        for (const std::string& f : made.files) {
            std::string text = ReadFile(dir.file(f));
            bytes += text.size();
            EXPECT_EQ(text.find('\r'), std::string::npos) << f;
            EXPECT_TRUE(text.ends_with("$EndSCHEMATC\n")) << f;
        }
        EXPECT_EQ(made.bytes, bytes);

        ScopedCwd cwd(dir.path());
        Document doc;
        FakeUserPort port;
        LoadSheet(doc, port, made.root);  // the fake fails the test on any message box
        EXPECT_EQ(doc.componentCount(), c.components);
        EXPECT_EQ(doc.sheetCount(), made.sheetRecords);
        EXPECT_EQ(doc.sheetCount(), c.files + (c.files >= 2 ? 1 : 0));
        if (c.files >= 2) {
            std::size_t reads = 0;
            doc.forEachSheet([&](const TKSheet& s) { reads += s.FileName == made.repeatedFile; });
            EXPECT_EQ(reads, 2u) << made.repeatedFile;
        }
    }
}

TEST(HierarchyGenerator, LargerHierarchiesHoldEveryShapeOfPart) {
    TempDir dir;
    GeneratedHierarchy made = HierarchyGenerator({3000, 40, 1}).write(dir.path());
    EXPECT_GT(made.powerSymbols, 0u);
    EXPECT_GT(made.multiUnitBlocks, 0u);

    ScopedCwd cwd(dir.path());
    Document doc;
    FakeUserPort port;
    LoadSheet(doc, port, made.root);
    std::size_t unitsOfOnePart = 0, empty = 0, nested = 0;
    doc.forEachComponent([&](const TKComponent& c) {
        unitsOfOnePart += c.Part == "74xx:74HC00";
        empty += c.Footpr.empty();
        nested += c.SheetName != "<root>";
    });
    EXPECT_GT(unitsOfOnePart, 0u);
    EXPECT_EQ(unitsOfOnePart % 4, 0u);  // every unit of every quad gate
    EXPECT_GT(empty, 0u);               // some footprints still to be assigned
    EXPECT_GT(nested, doc.componentCount() / 2);
}
