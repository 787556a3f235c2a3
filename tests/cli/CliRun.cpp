/*
 * Starts the command-line program as a child process and returns its exit status and both output
 * streams, and snapshots a folder so that tests can compare it before and after a run. The child
 * writes to files in a temporary folder that are read after it has ended, so large output cannot
 * block it on a full pipe.
 */
#include "CliRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "TestFiles.h"

namespace zelvane::test {

CliResult RunCli(const std::filesystem::path& cwd, const std::vector<std::string>& args) {
    const TempDir capture;
    const std::string outName = capture.file("out");
    const std::string errName = capture.file("err");
    std::vector<std::string> argv = {ZELVANE_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // The pointers lead into the strings of argv, so argv must not change from here on.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Opened before chdir, so the capture paths hold whatever cwd is. A failed setup or execv
        // ends with status 127.
        const int out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    CliResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = ReadFile(outName);
    result.err = ReadFile(errName);
    return result;
}

std::vector<std::pair<std::string, std::string>> FolderContents(const std::filesystem::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files.emplace_back(std::filesystem::relative(entry.path(), dir).string(),
                               ReadFile(entry.path().string()));
    // Directory iteration has no set order; sorting makes two snapshots comparable with ==.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace zelvane::test
