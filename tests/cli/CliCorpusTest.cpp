// export and import over the real schematics of the shared corpus (skipped without it).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "CliRun.h"
#include "Corpus.h"
#include "DelimitedText.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

// The lines up to each LF; a CR before it stays part of the line, so a changed line end
// counts as a changed line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(CliCorpus, UnchangedImportWritesNothingAndTwoCellsChangeTwoLines) {
    const std::vector<CorpusEntry> hierarchies = CorpusHierarchies();
    if (hierarchies.empty()) GTEST_SKIP() << "no corpus at " << ZELVANE_CORPUS;
    for (const CorpusEntry& h : hierarchies) {
        SCOPED_TRACE(h.folder.string());
        TempDir dir, table;
        CopyWritable(h.folder, dir.path());
        const std::string csv = table.file("t.csv");
        const CliResult exp = RunCli(dir.path(), {"export", h.root, csv, "-q"});
        ASSERT_EQ(exp.status, 0) << exp.err;

        const auto before = FolderContents(dir.path());
        const CliResult same = RunCli(dir.path(), {"import", h.root, csv, "-q"});
        EXPECT_EQ(same.status, 0) << same.err;
        EXPECT_EQ(FolderContents(dir.path()), before);

        // Two Value cells of components of one row each: a reference that no other row has,
        // of a block that no other sheet use shows (the time stamp ends the Id).
        DelimitedTable t;
        std::string error;
        ASSERT_TRUE(ReadDelimited(ReadFile(csv), ',', t, error)) << error;
        ASSERT_EQ(t.rows[0][3], "Id");
        ASSERT_EQ(t.rows[0][6], "Value");
        auto block = [](const std::vector<std::string>& row) {
            return row[0] + '\0' + row[3].substr(row[3].rfind('/') + 1);
        };
        std::map<std::string, int> refs, blocks;
        for (std::size_t r = 1; r < t.rows.size(); ++r) {
            ++refs[t.rows[r][1]];
            ++blocks[block(t.rows[r])];
        }
        std::vector<std::size_t> unique;
        for (std::size_t r = 1; r < t.rows.size(); ++r)
            if (refs[t.rows[r][1]] == 1 && blocks[block(t.rows[r])] == 1) unique.push_back(r);
        if (unique.size() < 2) continue;
        std::map<std::string, std::string> old;
        for (std::size_t r : {unique.front(), unique.back()}) {
            old[t.rows[r][0]] = ReadFile(dir.file(t.rows[r][0]));
            t.rows[r][6] += "_cli";
        }
        std::string text;
        for (const auto& row : t.rows)
            AppendDelimitedRow(text, {row.begin(), row.end()}, kCsvFormat);
        WriteFile(csv, text);
        const CliResult run = RunCli(dir.path(), {"import", h.root, csv, "-q"});
        EXPECT_EQ(run.status, 0) << run.err;

        std::size_t changed = 0;
        for (const auto& [file, bytes] : old) {
            const std::vector<std::string> a = Lines(bytes), b = Lines(ReadFile(dir.file(file)));
            EXPECT_EQ(ReadFile(dir.file(file + ".zlvsav")), bytes);
            ASSERT_EQ(a.size(), b.size()) << file;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i] == b[i]) continue;
                ++changed;
                EXPECT_TRUE(b[i].starts_with("F 1 \"") &&
                            b[i].find("_cli\"") != std::string::npos &&
                            b[i].ends_with('\r') == a[i].ends_with('\r'))
                    << file << ":" << i + 1 << ": " << b[i];
            }
        }
        EXPECT_EQ(changed, 2u);
    }
}
