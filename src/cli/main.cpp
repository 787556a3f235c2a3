#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "OpenFileLimit.h"

int main(int argc, char* argv[]) {
    zelvane::RaiseOpenFileLimit();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<zelvane::cli::Session> session;
    int status = zelvane::cli::Main(args, std::cout, std::cerr, session);
    std::cout.flush();
    if (std::cout.fail() && status == 0) status = 1;
    std::cerr.flush();
    // Every file is closed and written by now. The loaded document is left to the end of
    // the process: giving back a large hierarchy's memory block by block only delays it.
    std::_Exit(status);
}
