#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "ApplyDiff.h"
#include "FileIdentity.h"
#include "SavePlan.h"
#include "SaverTest.h"
#include "UnifiedDiff.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

std::vector<std::pair<std::string, std::string>> Hierarchies(const fs::path& corpus) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::ifstream in(corpus / "ROOTS.tsv");
    for (std::string line; std::getline(in, line);) {
        std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        std::string folder = line.substr(0, tab);
        rows.emplace_back(folder, line.substr(tab + 1));
    }
    return rows;
}

// Marks every component modified without changing a text: each block takes the texts that
// were read from it, so nothing may change. Returns the files that hold a component.
std::set<fs::path> MarkEveryComponent(Document& doc) {
    std::set<fs::path> files;
    for (PKComponent c = doc.fComp(); c; c = c->ps) {
        c->Modified = true;
        files.insert(fs::canonical(c->Source->FileName));
    }
    return files;
}

// Copies one hierarchy of the corpus into a fresh folder and loads it.
void LoadCopy(SaveSession& s, const fs::path& corpus, const std::string& folder,
              const std::string& root) {
    CopyWritable(corpus / folder, s.dir.path());
    s.load(root);
    ASSERT_GT(s.doc.componentCount(), 0u);
}

}  // namespace

TEST(SaverCorpus, SavingEveryComponentUnchangedWritesNothing) {
    const fs::path corpus = ZELVANE_CORPUS;
    if (!fs::exists(corpus / "ROOTS.tsv")) GTEST_SKIP() << "no corpus at " << corpus;
    for (const auto& [folder, root] : Hierarchies(corpus)) {
        SCOPED_TRACE(folder);
        SaveSession s;
        LoadCopy(s, corpus, folder, root);
        std::set<fs::path> marked;
        {
            ScopedCwd cwd(s.dir.path());
            marked = MarkEveryComponent(s.doc);
        }
        EXPECT_FALSE(marked.empty());
        s.port.red = true;
        s.port.logLines.clear();

        s.save();

        EXPECT_FALSE(s.port.red);
        EXPECT_EQ(s.port.logLines, std::vector<std::string>{"Modifications saved."});
        for (const auto& e : fs::recursive_directory_iterator(s.dir.path())) {
            if (e.path().extension() != ".sch") continue;
            const fs::path rel = fs::relative(e.path(), s.dir.path());
            SCOPED_TRACE(rel.string());
            EXPECT_TRUE(ReadFile(e.path().string()) == ReadFile((corpus / folder / rel).string()));
            EXPECT_FALSE(fs::exists(e.path().string() + ".zlvsav"));
        }
    }
}

// One value edited in every file: the review's diff, applied to each file as it was,
// gives the file the save then writes, and the plan's bytes are those bytes exactly.
// Every line end is kept, so only the edited lines differ.
TEST(SaverCorpus, TheReviewShowsExactlyWhatTheSaveWrites) {
    const fs::path corpus = ZELVANE_CORPUS;
    if (!fs::exists(corpus / "ROOTS.tsv")) GTEST_SKIP() << "no corpus at " << corpus;
    for (const auto& [folder, root] : Hierarchies(corpus)) {
        SCOPED_TRACE(folder);
        SaveSession s;
        LoadCopy(s, corpus, folder, root);
        std::set<const TKSheet*> edited;
        for (PKComponent c = s.doc.fComp(); c; c = c->ps) {
            if (!edited.insert(c->Source).second) continue;
            c->Value = c->Value + "-zlv";
            c->Modified = true;
        }
        s.port.red = true;
        std::vector<FilePlan> plans;
        {
            ScopedCwd cwd(s.dir.path());
            plans = PlanSave(s.doc, s.port);
        }
        ASSERT_FALSE(plans.empty());
        s.save();
        EXPECT_FALSE(s.port.red);
        for (const FilePlan& plan : plans) {
            SCOPED_TRACE(plan.fileName);
            ScopedCwd cwd(s.dir.path());
            ASSERT_TRUE(plan.rewrite());
            const std::string written = ReadFile(plan.path);
            EXPECT_TRUE(written == std::string_view(plan.copy.bytes));
            EXPECT_TRUE(ReadFile(plan.path + ".zlvsav") == std::string_view(plan.oldBytes));
            std::string applied;
            EXPECT_NO_THROW(applied = ApplyUnifiedDiff(plan.oldBytes, FormatUnifiedDiff(plan)));
            EXPECT_TRUE(applied == written);
            std::size_t differing = 0;
            const std::vector<std::string> before = LineTexts(plan.oldBytes);
            const std::vector<std::string> after = LineTexts(written);
            ASSERT_EQ(before.size(), after.size());  // these files lack no value line
            for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
            EXPECT_EQ(differing, plan.copy.changes.size());
        }
    }
}
