#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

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
    for (HierarchyFormat format : {HierarchyFormat::Legacy, HierarchyFormat::Sexpr}) {
        SCOPED_TRACE(FormatCaption(format));
        const HierarchyShape shape{700, 9, 42, format};
        TempDir a, b, c;
        GeneratedHierarchy first = WriteHierarchy(shape, a.path().string());
        GeneratedHierarchy again = WriteHierarchy(shape, b.path().string());
        GeneratedHierarchy other = WriteHierarchy({700, 9, 43, format}, c.path().string());
        ASSERT_EQ(first.files, again.files);
        ASSERT_EQ(first.files, other.files);
        bool anyDiffers = false;
        for (const std::string& f : first.files) {
            EXPECT_EQ(ReadFile(a.file(f)), ReadFile(b.file(f))) << f;
            anyDiffers |= ReadFile(a.file(f)) != ReadFile(c.file(f));
        }
        EXPECT_TRUE(anyDiffers);
    }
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
    for (HierarchyFormat format : {HierarchyFormat::Legacy, HierarchyFormat::Sexpr}) {
        SCOPED_TRACE(FormatCaption(format));
        TempDir dir;
        GeneratedHierarchy made = WriteHierarchy({3000, 40, 1, format}, dir.path());
        EXPECT_GT(made.powerSymbols, 0u);
        EXPECT_GT(made.multiUnitBlocks, 0u);

        ScopedCwd cwd(dir.path());
        Document doc;
        FakeUserPort port;
        LoadSheet(doc, port, made.root);
        std::size_t unitsOfOnePart = 0, empty = 0, nested = 0, named = 0;
        doc.forEachComponent([&](const TKComponent& c) {
            unitsOfOnePart += c.Part == "74xx:74HC00";
            empty += c.Footpr.empty();
            nested += c.SheetName != "<root>";
            named += !c.Named.empty();
        });
        EXPECT_GT(unitsOfOnePart, 0u);
        EXPECT_EQ(unitsOfOnePart % 4, 0u);  // every unit of every quad gate
        EXPECT_GT(empty, 0u);               // some footprints still to be assigned
        EXPECT_GT(named, 0u);               // some with an MPN
        EXPECT_GT(nested, doc.componentCount() / 2);
    }
}

// A .kicad_sch hierarchy loads with the records announced, power symbols left out, and every
// use of the repeated file named by its own instance references: no (reference, unit) twice.
TEST(SexprHierarchyGenerator, LoadYieldsTheAnnouncedRecordsNamedPerSheetUse) {
    struct Case {
        std::size_t components;
        std::size_t files;
    } cases[] = {{1, 1}, {3, 2}, {40, 5}, {2000, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.components) + " over " + std::to_string(c.files));
        TempDir dir;
        GeneratedHierarchy made =
            WriteHierarchy({c.components, c.files, 7, HierarchyFormat::Sexpr}, dir.path());
        EXPECT_EQ(made.components, c.components);
        ASSERT_EQ(made.files.size(), c.files);
        std::uint64_t bytes = 0;
        for (const std::string& f : made.files) {
            std::string text = ReadFile(dir.file(f));
            bytes += text.size();
            EXPECT_TRUE(text.starts_with("(kicad_sch\n\t(version 20250114)\n")) << f;
            EXPECT_EQ(text.find('\r'), std::string::npos) << f;
            EXPECT_TRUE(text.ends_with("\n)\n")) << f;
        }
        EXPECT_EQ(made.bytes, bytes);
        EXPECT_TRUE(ReadFile(dir.file(made.root)).ends_with("\t(embedded_fonts no)\n)\n"));

        ScopedCwd cwd(dir.path());
        Document doc;
        FakeUserPort port;
        LoadSheet(doc, port, made.root);  // the fake fails the test on any message box
        EXPECT_EQ(doc.componentCount(), c.components);
        EXPECT_EQ(doc.sheetCount(), made.sheetRecords);
        EXPECT_EQ(doc.sheetCount(), c.files + (c.files >= 2 ? 1 : 0));

        std::set<std::pair<std::string, std::uint32_t>> uses;
        std::map<const TKSheet*, std::set<std::string>> repeatedRefs;
        doc.forEachComponent([&](const TKComponent& comp) {
            EXPECT_FALSE(comp.Reference.view().starts_with("#")) << comp.Reference.view();
            EXPECT_TRUE(uses.emplace(comp.Reference.str(), comp.Unit).second)
                << comp.Reference.view() << " unit " << comp.Unit;
            if (comp.Source->FileName == made.repeatedFile)
                repeatedRefs[comp.Source].insert(comp.Reference.str());
        });
        if (c.files >= 2) {
            ASSERT_EQ(repeatedRefs.size(), 2u) << made.repeatedFile;
            EXPECT_EQ(repeatedRefs.begin()->second.size(), repeatedRefs.rbegin()->second.size());
            EXPECT_FALSE(repeatedRefs.begin()->second.empty());
        }
    }
}
