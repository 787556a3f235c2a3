/*
 * Loads each corpus hierarchy through LoadSheet and compares the record count with a separate,
 * simple line count over the files of the loaded sheets.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Corpus.h"
#include "FakeUserPort.h"
#include "SchematicLoader.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

// Component blocks of one file whose part line holds no "#", counted independently of
// the loader.
int ListedBlocks(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    int count = 0;
    bool inComp = false;
    while (std::getline(in, line)) {
        // getline cuts at LF only; with the CR of a CR LF file left on, "$Comp" would never match
        // and the count would stay 0.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "$Comp") inComp = true;
        if (line == "$EndComp") inComp = false;
        if (inComp && line.starts_with("L ") && line.find('#') == std::string::npos) ++count;
    }
    return count;
}

}  // namespace

TEST(CorpusLoad, EveryRealHierarchyLoadsWithoutAMessage) {
    const auto entries = CorpusHierarchies();
    if (entries.empty()) GTEST_SKIP() << "corpus not present";
    for (const CorpusEntry& e : entries) {
        SCOPED_TRACE(e.folder.string());
        Document doc;
        FakeUserPort port;  // any message box fails the test
        // A marker value, so that the check after the load shows the title was replaced.
        port.title = "-";
        {
            ScopedCwd cwd(e.folder);
            LoadSheet(doc, port, e.root);
        }
        EXPECT_EQ(port.logLines.size(), doc.sheetCount());
        EXPECT_EQ(port.logLines.front(), "Reading sheet " + e.root);
        EXPECT_NE(port.title, "-");

        int expected = 0;
        // Blocks are added per sheet visited, so a file named by two sheets counts twice.
        doc.forEachSheet([&](const TKSheet& s) { expected += ListedBlocks(e.folder / s.FileName); });
        EXPECT_EQ(static_cast<int>(doc.componentCount()), expected);
        // An unreadable file counts as 0, so this keeps 0 == 0 from passing.
        EXPECT_GT(expected, 0);
    }
}
