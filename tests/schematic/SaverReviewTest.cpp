// The review of a save (its plan and diff), the check for files changed on disk since
// the load, and names at the length limit.
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <utility>

#include "ApplyDiff.h"
#include "IoError.h"
#include "PosixFileLayer.h"
#include "SavePlan.h"
#include "SaverTest.h"
#include "UnifiedDiff.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

std::vector<FilePlan> Plan(SaveSession& s) {
    ScopedCwd cwd(s.dir.path());
    return PlanSave(s.doc, s.port);
}

const std::string kR1 = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");

std::string Replace(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no " + std::string(from));
    return text.replace(at, from.size(), to);
}

}  // namespace

TEST(SaveReview, ShowsAUnifiedDiffWithContextAndLineNumbers) {
    SaveSession s;
    std::string file = kHeader;
    for (int i = 1; i <= 8; ++i) file += "Text " + std::to_string(i) + "\r\n";
    file += "$Comp\r\nL R R1\r\nP 5 6\r\nF 0 \"R1\" H 0 0 50  0000 C CNN\r\n$EndComp\r\n";
    file += "Wire\r\nlast";
    s.write("a.sch", file);
    s.load("a.sch");
    s.edit("R1", 1, "4k7");
    s.port.fpInvisible = true;
    s.edit("R1", 2, "R_0603");
    const std::string before = s.read("a.sch");

    std::vector<FilePlan> plans = Plan(s);

    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(FormatUnifiedDiff(plans[0], 2),
              "--- a.sch\n+++ a.sch\n"
              "@@ -12,4 +12,6 @@\n"
              " P 5 6\r\n"
              " F 0 \"R1\" H 0 0 50  0000 C CNN\r\n"
              "+F 1 \"4k7\" H 5 6 50  0001 C CNN\r\n"
              "+F 2 \"R_0603\" H 5 6 50  0001 C CNN\r\n"
              " $EndComp\r\n"
              " Wire\r\n");
    EXPECT_EQ(s.read("a.sch"), before);  // reviewing writes nothing
    EXPECT_FALSE(s.exists("a.sch.zlvsav"));
    EXPECT_FALSE(s.doc.fSheet()->Modified);
}

// Lines between blocks are passed over a run at a time; the lines after them keep their
// numbers, whatever ends them, and a '$' inside a line starts nothing.
TEST(SaveReview, LinesBetweenBlocksKeepTheNumbersOfTheLinesAfterThem) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        SaveSession s;
        std::string file = kHeader + Block("L R R1", "F 1 \"10k\" H 0 0 50  0000 C CNN\n");
        for (const char* line : {"Text Notes 100 200 0 60 ~ 0", "note $Sheet", "$Unknown", "",
                                 "Wire Wire Line", "\t100 200 300 200"})
            file += line + end;
        file += Block("L R R2", "F 1 \"1k\" H 0 0 50  0000 C CNN\n") + "Wire" + end + "last";
        // Every LF of the blocks becomes this case's line end.
        std::string bytes;
        for (char c : file) bytes += c == '\n' ? end : std::string(1, c);
        s.write("a.sch", bytes);
        s.load("a.sch");
        s.edit("R2", 1, "2k2");

        std::vector<FilePlan> plans = Plan(s);

        ASSERT_EQ(plans.size(), 1u);
        ASSERT_EQ(plans[0].copy.changes.size(), 1u);
        const LineChange& change = plans[0].copy.changes[0];
        EXPECT_EQ(plans[0].oldLine(change), "F 1 \"1k\" H 0 0 50  0000 C CNN" + end);
        // Counted here by hand: the lines before the changed one, plus one.
        std::size_t line = 1;
        for (std::size_t i = 0; i < change.oldAt; ++i)
            if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n')) ++line;
        EXPECT_EQ(change.line, line);
    }
}

// Over the fixtures, with every kind of change: the diff applied to the old file gives
// the file the save writes, and the plan's bytes are exactly the written bytes.
TEST(SaveReview, EqualsWhatTheSaveWrites) {
    SaveSession s;
    fs::copy(DataFile("saver/hier"), s.dir.path(), fs::copy_options::recursive);
    s.write("old.sch", kHeader + "$Comp\nL R R9\nP 7 8\nF 0 \"R9\" H");  // cut short
    s.write("root.sch",
            s.read("root.sch") + "$Sheet\nF0 \"Old\" 60\nF1 \"old.sch\" 60\n$EndSheet\n");
    s.load("root.sch");
    s.edit("C1", 1, "220n");
    s.edit("U1", 2, "Package_DIP:DIP-8", 1);
    s.edit("R9", 3, "spare");  // a line added after the last line, which has no end
    s.edit("U2", 1, "LM1117");
    s.port.fpInvisible = true;

    std::vector<FilePlan> plans = Plan(s);
    s.save();

    ASSERT_EQ(plans.size(), 3u);
    std::vector<std::string> logged;
    for (const FilePlan& plan : plans) {
        SCOPED_TRACE(plan.fileName);
        logged.push_back("Updating file " + plan.fileName);
        const std::string written = s.read(plan.fileName);
        EXPECT_EQ(written, std::string_view(plan.copy.bytes));
        EXPECT_EQ(s.read(plan.fileName + ".zlvsav"), std::string_view(plan.oldBytes));
        EXPECT_EQ(ApplyUnifiedDiff(plan.oldBytes, FormatUnifiedDiff(plan)), written);
    }
    logged.push_back("Modifications saved.");
    EXPECT_EQ(std::vector<std::string>(s.port.logLines.end() - 4, s.port.logLines.end()), logged);
    EXPECT_TRUE(s.read("old.sch").ends_with("F 0 \"R9\" H\nF 3 \"spare\" H 7 8 50  0001 C CNN\n"));
}

namespace {

// a.sch holds R1; b.sch uses a.sch as a sheet and holds an R1 of another part, so the two
// are edited apart.
void WriteTwoR1s(SaveSession& s) {
    s.write("a.sch", kR1);
    std::string otherR1 = kR1.substr(kHeader.size());
    otherR1.replace(otherR1.find("L R R1"), 6, "L R_Small R1");
    s.write("b.sch", kHeader + "$Sheet\nF0 \"A\" 60\nF1 \"a.sch\" 60\n$EndSheet\n" + otherR1);
}

}  // namespace

TEST(SaveReview, AFileChangedOnDiskSinceTheLoadIsSavedOnlyAfterYes) {
    for (int answer : {7, kAnswerYes}) {
        SCOPED_TRACE(answer);
        SaveSession s;
        WriteTwoR1s(s);
        s.load("b.sch");
        s.edit("R1", 1, "1k", 0);
        s.edit("R1", 1, "2k", 1);
        // Another program changes a.sch, keeping its size and time: only the content tells.
        struct stat st {};
        ASSERT_EQ(::stat(s.dir.file("a.sch").c_str(), &st), 0);
        std::string edited = kR1;
        edited.replace(edited.find("P 1000 2000"), 11, "P 1000 2001");
        ASSERT_EQ(edited.size(), kR1.size());
        s.write("a.sch", edited);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, s.dir.file("a.sch").c_str(), times, 0), 0);
        s.port.logLines.clear();
        s.port.expect(std::string(kChangedOnDiskQuestion) + "a.sch\n" + kChangedOnDiskAsk,
                      "Zelvane", kFlagsYesNoDefaultNo, answer);

        s.save();

        if (answer == kAnswerYes) {
            EXPECT_EQ(s.read("a.sch.zlvsav"), edited);
            EXPECT_NE(s.read("a.sch").find("P 1000 2001"), std::string::npos);
            EXPECT_NE(s.read("b.sch").find("\"1k\""), std::string::npos);
            EXPECT_FALSE(s.port.red);
            s.edit("R1", 1, "3k", 1);
            s.save();  // what the save wrote is no change made elsewhere: no question
            EXPECT_NE(s.read("a.sch.zlvsav").find("\"2k\""), std::string::npos);
        } else {
            EXPECT_EQ(s.read("a.sch"), edited);
            EXPECT_FALSE(s.exists("a.sch.zlvsav"));
            EXPECT_FALSE(s.exists("b.sch.zlvsav"));
            EXPECT_TRUE(s.port.logLines.empty());
            EXPECT_TRUE(s.port.red);
            EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
        }
    }
}

// a.sch was changed on disk before the save; while the question about it is open, a file
// changes again. After Yes every file is read again: the one changed meanwhile is asked
// about, and what is written is the edit applied to the bytes each file holds at the end.
TEST(SaveReview, AFileChangedWhileTheQuestionIsOpenIsAskedAboutAgain) {
    struct Case {
        const char* name;
        const char* changedMeanwhile;
        int secondAnswer;
    } cases[] = {
        {"the file asked about", "a.sch", kAnswerYes},
        {"a file not named in the question", "b.sch", kAnswerYes},
        {"No to the second question", "b.sch", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSession s;
        WriteTwoR1s(s);
        s.load("b.sch");
        s.edit("R1", 1, "1k", 0);  // in b.sch
        s.edit("R1", 1, "2k", 1);  // in a.sch
        const std::string note = "Text Notes 0 0 0 60 ~ 0\n";
        s.write("a.sch", s.read("a.sch") + note + "first\n");
        const std::string meanwhile = s.read(c.changedMeanwhile) + note + "meanwhile\n";
        std::map<std::string, std::string> final = {{"a.sch", s.read("a.sch")},
                                                    {"b.sch", s.read("b.sch")}};
        final[c.changedMeanwhile] = meanwhile;
        s.port.expect(std::string(kChangedOnDiskQuestion) + "a.sch\n" + kChangedOnDiskAsk,
                      "Zelvane", kFlagsYesNoDefaultNo, kAnswerYes,
                      [&] { s.write(c.changedMeanwhile, meanwhile); });
        s.port.expect(
            std::string(kChangedAgainQuestion) + c.changedMeanwhile + "\n" + kChangedOnDiskAsk,
            "Zelvane", kFlagsYesNoDefaultNo, c.secondAnswer);
        s.port.logLines.clear();

        const SaveResult result = s.save();

        EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
        if (c.secondAnswer == kAnswerYes) {
            EXPECT_FALSE(result.refused);
            EXPECT_EQ(s.read("a.sch"), Replace(final["a.sch"], "\"10k\"", "\"2k\""));
            EXPECT_EQ(s.read("b.sch"), Replace(final["b.sch"], "\"10k\"", "\"1k\""));
            EXPECT_EQ(s.read("a.sch.zlvsav"), final["a.sch"]);
            EXPECT_EQ(s.read("b.sch.zlvsav"), final["b.sch"]);
            EXPECT_FALSE(s.port.red);
        } else {
            EXPECT_TRUE(result.refused);
            EXPECT_EQ(result.notWritten, (std::vector<std::string>{"a.sch", "b.sch"}));
            EXPECT_EQ(s.read("a.sch"), final["a.sch"]);
            EXPECT_EQ(s.read("b.sch"), final["b.sch"]);
            EXPECT_FALSE(s.exists("a.sch.zlvsav"));
            EXPECT_FALSE(s.exists("b.sch.zlvsav"));
            EXPECT_TRUE(s.port.logLines.empty());
            EXPECT_TRUE(s.port.red);
        }
    }
}

// A file changed after it was read for the save, while the new files are written: what
// was computed from its old bytes is dropped, and the user is asked about the file.
TEST(SaveReview, AFileChangedWhileTheNewFilesAreWrittenIsPlannedAgain) {
    class ChangingLayer : public PosixFileLayer {
      public:
        std::function<void()> atFirstSync;
        int fsync(int fd) override {
            if (atFirstSync) std::exchange(atFirstSync, nullptr)();
            return PosixFileLayer::fsync(fd);
        }
    };
    SaveSession s;
    s.write("a.sch", kR1);
    s.load("a.sch");
    s.edit("R1", 1, "1k");
    const std::string changed = kR1 + "Text Notes 0 0 0 60 ~ 0\nmeanwhile\n";
    ChangingLayer layer;
    layer.atFirstSync = [&] { s.write("a.sch", changed); };
    s.port.expect(std::string(kChangedOnDiskQuestion) + "a.sch\n" + kChangedOnDiskAsk, "Zelvane",
                  kFlagsYesNoDefaultNo, kAnswerYes);

    s.save(&layer);

    EXPECT_EQ(s.read("a.sch"), Replace(changed, "\"10k\"", "\"1k\""));
    EXPECT_EQ(s.read("a.sch.zlvsav"), changed);
    EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
}

TEST(SaveReview, FilesThatVanishedAreAllReportedAndNothingIsWritten) {
    SaveSession s;
    s.write("a.sch", kR1);
    s.write("c.sch", kR1);
    s.write("b.sch", kHeader + "$Sheet\nF0 \"A\" 60\nF1 \"a.sch\" 60\n$EndSheet\n" +
                         "$Sheet\nF0 \"C\" 60\nF1 \"c.sch\" 60\n$EndSheet\n" +
                         kR1.substr(kHeader.size()));
    s.load("b.sch");
    for (int i = 0; i < 3; ++i) s.edit("R1", 1, "1k", i);
    fs::remove(s.dir.file("a.sch"));
    fs::remove(s.dir.file("c.sch"));

    try {
        s.save();
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open c.sch: No such file or directory\n"
                  "Cannot open a.sch: No such file or directory\nNothing was saved.");
    }
    EXPECT_EQ(s.read("b.sch").find("\"1k\""), std::string::npos);
    EXPECT_FALSE(s.exists("b.sch.zlvsav"));
    EXPECT_TRUE(s.port.red);
}

// The longest name a folder takes, minus the backup's suffix: the temporary file's name
// must fit too.
TEST(SaveReview, ASheetWithTheLongestNameThatHasRoomForItsBackupIsSaved) {
    SaveSession s;
    const std::string name = std::string(255 - 4 - 7, 'n') + ".sch";
    s.write(name, kR1);
    s.load(name);
    s.edit("R1", 1, "1k");

    s.save();

    EXPECT_NE(s.read(name).find("\"1k\""), std::string::npos);
    EXPECT_EQ(s.read(name + ".zlvsav"), kR1);
    EXPECT_EQ(s.leftovers(), std::vector<std::string>{});
}
