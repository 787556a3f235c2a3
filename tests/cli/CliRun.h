#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zelvane::test {

// How one run of zelvane-cli went.
struct CliResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the built zelvane-cli with `args` in the folder `cwd` and waits for it.
CliResult RunCli(const std::filesystem::path& cwd, const std::vector<std::string>& args);

// Every file below `dir` with its bytes, by path relative to `dir`.
std::vector<std::pair<std::string, std::string>> FolderContents(const std::filesystem::path& dir);

}  // namespace zelvane::test
