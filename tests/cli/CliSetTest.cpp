// zelvane-cli set, --dry-run, and the exit status of every command, run as a process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

#include "CliRun.h"
#include "Commands.h"
#include "SchematicSaver.h"
#include "TestFiles.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

// A copy of the fixture hierarchy to work on.
struct Workspace {
    TempDir dir;
    Workspace() { fs::copy(DataFile("cli"), dir.path(), fs::copy_options::recursive); }
    // The copy is the working folder of the run, so the arguments and the expected messages can
    // use bare file names such as root.sch.
    CliResult run(const std::vector<std::string>& args) const { return RunCli(dir.path(), args); }
    std::string read(const std::string& name) const { return ReadFile(dir.file(name)); }
};

// Applies a unified diff to a copy of `original` with patch(1) and returns the result.
std::string Patched(const std::string& original, const std::string& diff, const std::string& name) {
    // The copy must be stored under `name`, because patch -p0 takes the path in the diff's header
    // as it stands. A hunk that does not apply gives a non-zero status, which fails the
    // expectation here.
    TempDir work;
    work.write(name, original);
    const std::string diffFile = work.write("change.diff", diff);
    const std::string cmd = "cd '" + work.path().string() + "' && patch -s -p0 < change.diff";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return ReadFile(work.file(name));
}

}  // namespace

// Three runs on one workspace: a dry run, the real set with the same arguments, and the same set
// again. The diff of the first is kept and later applied to the original text, which must give the
// file that the second run wrote.
TEST(CliSet, DryRunPrintsTheDiffThatSetThenWrites) {
    Workspace w;
    const auto before = FolderContents(w.dir.path());
    const std::vector<std::string> args = {"set",    "root.sch",       "--filter",
                                           "ref=r#", "--set",          "Footprint=R_0402",
                                           "--set",  "userfld=checked"};
    std::vector<std::string> dry = args;
    dry.push_back("--dry-run");
    const CliResult preview = w.run(dry);
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(FolderContents(w.dir.path()), before);  // nothing written, no backup
    EXPECT_NE(preview.out.find("+F 2 \"R_0402\""), std::string::npos) << preview.out;

    // Read before the real run overwrites the file: it is the expected content of the backup and
    // the text that the diff applies to.
    const std::string original = w.read("root.sch");
    const CliResult set = w.run(args);
    EXPECT_EQ(set.status, 0) << set.err;
    // Progress and results of set go to standard error; standard output stays empty, whereas the
    // dry run prints its diff there.
    EXPECT_EQ(set.out, "");
    // The filter ref=r# matches R1 and R2, hence 2 components.
    EXPECT_NE(set.err.find("Wrote \"R_0402\" in 2 components.\n"), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("Updating file root.sch\nModifications saved.\n"), std::string::npos);
    EXPECT_EQ(w.read("root.sch.zlvsav"), original);
    EXPECT_EQ(Patched(original, preview.out, "root.sch"), w.read("root.sch"));

    // R2's empty footprint became visible text: it is hidden, as the window does.
    const std::string saved = w.read("root.sch");
    EXPECT_NE(saved.find("F 2 \"R_0402\" H 1200 1000 50  0001 C CNN"), std::string::npos);
    // The flags 0001 mark a hidden text in this file format, 0000 a visible one.
    EXPECT_NE(saved.find("F 3 \"checked\" H 1000 1000 50  0001 C CNN"), std::string::npos);

    // The same again changes nothing and writes nothing.
    const auto after = FolderContents(w.dir.path());
    // The snapshot includes root.sch.zlvsav, so a second save that replaced the backup with the
    // already edited file would fail the comparison too.
    const CliResult again = w.run(args);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(FolderContents(w.dir.path()), after);
    EXPECT_NE(again.err.find("Wrote \"R_0402\" in 0 components: every matching component holds "
                             "it already.\n"),
              std::string::npos)
        << again.err;
    EXPECT_NE(again.err.find("Nothing was saved: "), std::string::npos);
}

// The dry-run diff, applied with patch(1) to a copy of the files, gives exactly the files
// that set then writes, whatever their line ends.
TEST(CliSet, PatchAppliesTheDryRunDiffToFilesWithAnyLineEnds) {
    struct Case {
        const char* name;
        // Turns a fixture text, whose lines end in LF, into the variant under test.
        std::function<std::string(const std::string&)> lineEnds;
    } cases[] = {
        {"CR LF",
         [](const std::string& t) {
             std::string out;
             for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         }},
        {"CR LF and LF mixed",
         [](const std::string& t) {
             std::string out;
             // Flips at each LF, so the line ends alternate, starting with CR LF: "a\nb\nc\n"
             // becomes "a\r\nb\nc\r\n". The assignment sits behind the && so that other characters
             // leave it alone.
             bool cr = false;
             for (char c : t) {
                 if (c == '\n' && (cr = !cr)) out += '\r';
                 out += c;
             }
             return out;
         }},
        {"no line end at the end", [](const std::string& t) { return t.substr(0, t.size() - 1); }},
        {"lone CR",
         [](const std::string& t) {
             // No LF is left, so for patch(1), which splits lines at LF, the whole file is one
             // line without a line end.
             std::string out = t;
             for (char& c : out)
                 if (c == '\n') c = '\r';
             return out;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w;
        for (const char* name : {"root.sch", "sub.sch"})
            WriteFile(w.dir.file(name), c.lineEnds(w.read(name)));
        // Taken after the line ends are converted and before set runs, so patch starts from the
        // same bytes that the dry run reads.
        TempDir copy;
        fs::copy(w.dir.path(), copy.path(), fs::copy_options::recursive);
        const auto before = FolderContents(w.dir.path());
        // Rebuilt lines in both files, and lines added where a block has no user field.
        std::vector<std::string> args = {"set",         "root.sch", "-q",       "--filter",
                                         "Ref=?1",      "--set",    "Value=X",  "--set",
                                         "Footprint=Y", "--set",    "Userfld=Z"};
        // Added for the first run and popped for the second, so that the two differ in nothing but
        // this flag.
        args.push_back("--dry-run");
        const CliResult dry = w.run(args);
        ASSERT_EQ(dry.status, 0) << dry.err;
        args.pop_back();
        const CliResult set = w.run(args);
        ASSERT_EQ(set.status, 0) << set.err;

        copy.write("change.diff", dry.out);
        // One diff covers both files; patch finds each of them by its header, relative to the
        // folder it runs in.
        const std::string cmd = "cd '" + copy.path().string() + "' && patch -s -p0 < change.diff";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << dry.out;
        // Guards against an empty success: if neither the dry run nor set did anything, the
        // comparison below would still pass.
        EXPECT_NE(before, FolderContents(w.dir.path()));
        // Compared inside EXPECT_TRUE so that a mismatch reports the file name rather than
        // printing both whole texts.
        for (const char* name : {"root.sch", "sub.sch"})
            EXPECT_TRUE(w.read(name) == ReadFile(copy.file(name))) << name;
    }
}

// A question the save asks (a file changed on disk since it was loaded) is answered Yes
// only with --yes; refused, it says what was not written and how to answer Yes.
TEST(CliSet, YesAnswersTheSavesQuestion) {
    // Uses a Session in this process instead of RunCli, because the file has to change between
    // load() and save(), which a single run of the program gives no chance to do.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "--yes" : "no --yes");
        Workspace w;
        cli::Arguments args;
        args.command = cli::Command::Set;
        args.root = "root.sch";
        args.yes = yes;
        std::ostringstream out, err;
        // args.root is a relative name, so the session needs the workspace as its working folder.
        // Being declared after the workspace, this object is destroyed before the folder is.
        ScopedCwd cwd(w.dir.path());
        cli::Session session(args, out, err);
        ASSERT_TRUE(session.load());
        // Marks each component in the list as modified, so both root.sch and sub.sch have
        // something to save and the refusal below can name both.
        for (PKComponent c = session.doc.fComp(); c; c = c->ps) {
            c->Value = "X";
            c->Modified = true;
        }
        // Stands for an edit made by another program after the load: the file now differs from
        // what the session read, which is what raises the question.
        const std::string changed = w.read("sub.sch") + "Text Notes 0 0 0 60 ~ 0\nnew\n";
        WriteFile(w.dir.file("sub.sch"), changed);
        const std::string root = w.read("root.sch");

        const int status = session.save();

        const std::string question =
            std::string("Zelvane: ") + kChangedOnDiskQuestion + "sub.sch\n";
        EXPECT_NE(err.str().find(question), std::string::npos) << err.str();
        if (yes) {
            EXPECT_EQ(status, 0) << err.str();
            EXPECT_NE(err.str().find("(answered Yes: --yes was given)\n"), std::string::npos);
            // The backup holds the text found on disk at the time of the save, not the text that
            // was loaded, so the edit made in between is still there after answering Yes.
            EXPECT_EQ(w.read("sub.sch.zlvsav"), changed);
            EXPECT_NE(w.read("root.sch"), root);
        } else {
            // One refusal stops the whole save. root.sch did not change on disk, yet it is neither
            // written nor backed up, so the hierarchy is not left half saved.
            EXPECT_EQ(status, 1);
            EXPECT_NE(err.str().find("(answered No: give --yes to answer Yes)\n"
                                     "Nothing was saved; not written: sub.sch, root.sch.\n"),
                      std::string::npos)
                << err.str();
            EXPECT_EQ(w.read("sub.sch"), changed);
            EXPECT_EQ(w.read("root.sch"), root);
            EXPECT_FALSE(fs::exists(w.dir.file("root.sch.zlvsav")));
        }
    }
}

TEST(CliSet, AnEditReachesEveryBlockOfTheComponent) {
    Workspace w;
    // Both units of U1, and the one block of sub.sch that two sheets show.
    EXPECT_EQ(
        w.run({"set", "root.sch", "-q", "--filter", "ref=u1", "--set", "value=74HC02"}).status, 0);
    // The filter matches the row of Left alone, but Right shows the same block of sub.sch, so the
    // list below has 1N4001 in both rows.
    EXPECT_EQ(
        w.run({"set", "root.sch", "-q", "--filter", "sheet=left", "--set", "value=1N4001"}).status,
        0);
    // A new process reads the files again, so this checks what reached the disk. The filter ref=?1
    // leaves out R2 and C2.
    const CliResult list =
        w.run({"list", "root.sch", "-q", "--columns", "sheet,ref,value", "--filter", "ref=?1"});
    // The literals are split after \xB5 because a hex escape takes all hex digits that follow, and
    // F is one.
    EXPECT_EQ(list.out,
              "Sheet\tRef\tValue\n<root>\tC1\t10\xC2\xB5"
              "F\nRight\tD1\t1N4001\nLeft\tD1\t1N4001\n<root>\tR1\t10k\n"
              "<root>\tU1\t74HC02\n<root>\tU1\t74HC02\n");
}

TEST(CliSet, RefusalsWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        // 2 for arguments that are refused as wrong usage, 1 for a well-formed command that could
        // not be carried out.
        int status;
        std::string err;  // a line that standard error holds
        std::function<void(const std::string& folder)> prepare = nullptr;
    };
    const auto writeProtect = [](const std::string& folder) {
        // Replaces the whole mode, so no write permission remains for anybody.
        fs::permissions(folder + "/root.sch", fs::perms::owner_read | fs::perms::group_read);
    };
    // A write-protected file gives status 1 in a dry run too. Fixed columns are matched without
    // regard to case, so value and Value count as the same column given twice. An unknown name is
    // an error in --filter, while --set can create a field from one; col"our is refused for its
    // quote.
    const std::vector<Case> cases = {
        {{"--set", "value=1"},
         1,
         "zelvane-cli: Cannot save root.sch: the file is write-protected\nNothing was saved.\n",
         writeProtect},
        {{"--set", "value=1", "--dry-run"},
         1,
         "Zelvane: Cannot save root.sch: the file is write-protected\n",
         writeProtect},
        {{"--filter", "ref=X9", "--set", "value=1"}, 1, "NO COMPONENT matches filter\n"},
        {{"--set", "value=a\"b"}, 1, "Zelvane: The text cannot be stored in a schematic field"},
        {{"--set", "part=x"}, 2, "zelvane-cli: The first THREE columns are read-only (part)\n"},
        {{"--set", "value=1", "--set", "Value=2"}, 2, "--set names Value twice"},
        {{"--set", "col\"our=red"}, 2, "zelvane-cli: 'col\"our' cannot be the name of a field\n"},
        {{"--filter", "colour=red", "--set", "value=1"},
         2,
         "zelvane-cli: unknown column 'colour'\n"},
        {{"--set", "value"}, 2, "--set wants COLUMN=TEXT, not 'value'"},
        {{"--filter", "ref=R1"}, 2, "set needs at least one --set"},
    };
    for (const Case& c : cases) {
        Workspace w;
        // Has to come before the snapshot, so that the comparison at the end sees just what the
        // run did.
        if (c.prepare) c.prepare(w.dir.path().string());
        const auto before = FolderContents(w.dir.path());
        std::vector<std::string> args = {"set", "root.sch", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult run = w.run(args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // Compares names as well as bytes, so a stray backup file would also fail.
        EXPECT_EQ(FolderContents(w.dir.path()), before);
    }
}

// root.sch names a sheet file that does not exist but holds R1 itself. The load therefore yields a
// component that set could edit, and it is the loading problem that stops the save.
TEST(CliSet, AProblemWhileLoadingStopsTheSave) {
    TempDir dir;
    dir.write("root.sch",
              "EESchema Schematic File Version 2\n$Sheet\nF0 \"Gone\" 60\nF1 \"gone.sch\" 60\n"
              "$EndSheet\n$Comp\nL Device:R R1\nF 1 \"1k\" H 0 0 50  0000 C CNN\n$EndComp\n");
    const auto before = FolderContents(dir.path());
    const CliResult set = RunCli(dir.path(), {"set", "root.sch", "--set", "value=2k"});
    EXPECT_EQ(set.status, 1);
    EXPECT_NE(set.err.find("Zelvane: error reading sheet: File not found gone.sch\n"),
              std::string::npos);
    EXPECT_NE(set.err.find("Nothing was saved: the schematic did not load without problems.\n"),
              std::string::npos);
    EXPECT_EQ(FolderContents(dir.path()), before);

    // list still prints what was read, and says that something went wrong.
    const CliResult list = RunCli(dir.path(), {"list", "root.sch", "-q", "--columns", "ref"});
    // Status and output are independent here: the rows that could be read are printed, and the
    // status still tells a script that the table is incomplete.
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, "Ref\nR1\n");
}

TEST(CliExitStatus, UsageErrorsAndHelp) {
    const fs::path fixture = DataFile("cli");
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Runs in the fixture folder itself, not in a copy, since these cases end in a refusal, a
    // failed load or the help text. Help wins over the rest of the command line: set --help lacks
    // a schematic and still gives 0.
    const std::vector<Case> cases = {
        {{}, 2},
        {{"move", "root.sch"}, 2},
        {{"list"}, 2},
        {{"list", "root.sch", "extra"}, 2},
        {{"list", "root.sch", "--bogus"}, 2},
        {{"list", "root.sch", "--set", "value=1"}, 2},
        {{"list", "root.sch", "--format", "xml"}, 2},
        {{"list", "root.sch", "--sort", "value:up"}, 2},
        {{"list", "root.sch", "--columns", "ref,,value"}, 2},
        {{"list", "root.sch", "--filter", "size=1"}, 2},
        {{"export", "root.sch", "out.txt"}, 2},
        {{"import", "root.sch"}, 2},
        {{"list", "missing.sch"}, 1},
        {{"--help"}, 0},
        {{"list", "--help"}, 0},
        {{"set", "--help"}, 0},
        {{"export", "-h"}, 0},
        {{"import", "root.sch", "x.csv", "--help"}, 0},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(fixture, c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run.status, c.status) << run.err;
        // A usage error also points the user to the help.
        if (c.status == 2) {
            EXPECT_NE(run.err.find("--help'."), std::string::npos) << run.err;
        }
        if (c.status == 0) {
            EXPECT_TRUE(run.out.starts_with("Usage: zelvane-cli ")) << run.out;
        }
    }
    // When the root sheet itself cannot be read, not even the header row is printed, unlike the
    // missing subsheet above, where the rest is listed.
    const CliResult missing = RunCli(fixture, {"list", "missing.sch"});
    EXPECT_EQ(missing.err, "Zelvane: error reading sheet: File not found missing.sch\n");
    EXPECT_EQ(missing.out, "");
}

// A .kicad_sch hierarchy: the same commands, on the rows of each sheet use; the diff that
// the dry run prints is what set then writes, and it changes only value bytes.
TEST(CliSet, KiCad6AndLaterSchematicsTakeTheSameCommands) {
    TempDir dir;
    fs::copy(DataFile("sexpr"), dir.path(), fs::copy_options::recursive);
    const CliResult list =
        RunCli(dir.path(), {"list", "root.kicad_sch", "-q", "--columns", "sheet,ref,value,MPN"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out,
              "Sheet\tRef\tValue\tMPN\nLeft\tC1\t4.7\"\xC2\xB5"
              "F\tGRM188A\n"
              "Right\tC2\t4.7\"\xC2\xB5"
              "F\tGRM188A\n<root>\tR1\t10k\t\n"
              "Right\tU1\tTL072\t\nLeft\tU1\tTL072\t\n");

    // Read before set runs, as the base for both the expected text and the patched one.
    const std::string amp = ReadFile(dir.file("amp.kicad_sch"));
    // The new value holds a quote, which the older format refuses; here it is stored escaped, as
    // 10\"uF.
    const std::vector<std::string> set = {"set",    "root.kicad_sch", "-q",          "--filter",
                                          "ref=C2", "--set",          "value=10\"uF"};
    std::vector<std::string> dry = set;
    dry.push_back("--dry-run");
    const CliResult diff = RunCli(dir.path(), dry);
    EXPECT_EQ(diff.status, 0) << diff.err;
    const CliResult run = RunCli(dir.path(), set);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected = amp;
    const std::string from =
        "\"4.7\\\"\xC2\xB5"
        "F\"";
    // Replaces the first occurrence only, so a change to any other byte of the file fails the
    // test. If the value were not found, replace would throw std::out_of_range instead of passing
    // quietly.
    expected.replace(expected.find(from), from.size(), "\"10\\\"uF\"");
    EXPECT_EQ(ReadFile(dir.file("amp.kicad_sch")), expected);
    EXPECT_EQ(Patched(amp, diff.out, "amp.kicad_sch"), expected);
}
