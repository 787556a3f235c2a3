#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "FileIdentity.h"
#include "SaverTest.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

// Line ends turned into LF, and a last line given one.
std::string WithLineFeeds(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out.push_back(bytes[i]);
        }
    }
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
    return out;
}

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string lx, ly;
    for (int n = 1;; ++n) {
        bool gx = static_cast<bool>(std::getline(x, lx));
        bool gy = static_cast<bool>(std::getline(y, ly));
        if (!gx && !gy) return "no difference";
        if (!gx || !gy || lx != ly)
            return "line " + std::to_string(n) + ":\n  expected: " + lx + "\n  written:  " + ly;
    }
}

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

}  // namespace

TEST(SaverCorpus, SavingEveryComponentUnchangedKeepsEveryByteButLineEnds) {
    const fs::path corpus = ZELVANE_CORPUS;
    if (!fs::exists(corpus / "ROOTS.tsv")) GTEST_SKIP() << "no corpus at " << corpus;
    for (const auto& [folder, root] : Hierarchies(corpus)) {
        SCOPED_TRACE(folder);
        SaveSession s;
        fs::copy(corpus / folder, s.dir.path(), fs::copy_options::recursive);
        s.load(root);
        ASSERT_GT(s.doc.componentCount(), 0u);
        std::set<fs::path> marked;
        {
            ScopedCwd cwd(s.dir.path());
            marked = MarkEveryComponent(s.doc);
        }
        s.port.red = true;

        s.save();

        EXPECT_FALSE(s.port.red);
        for (const auto& e : fs::recursive_directory_iterator(s.dir.path())) {
            if (e.path().extension() != ".sch") continue;
            const fs::path rel = fs::relative(e.path(), s.dir.path());
            SCOPED_TRACE(rel.string());
            const std::string original = ReadFile((corpus / folder / rel).string());
            const std::string written = ReadFile(e.path().string());
            const std::string backup = e.path().string() + ".zlvsav";
            if (marked.count(fs::canonical(e.path()))) {
                const std::string expected = WithLineFeeds(original);
                EXPECT_TRUE(written == expected) << FirstDifference(expected, written);
                EXPECT_TRUE(ReadFile(backup) == original);
            } else {
                EXPECT_TRUE(written == original);
                EXPECT_FALSE(fs::exists(backup));
            }
        }
        EXPECT_FALSE(marked.empty());
        EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
    }
}
