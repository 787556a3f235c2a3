#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "OpenFileLimit.h"

int main(int argc, char* argv[]) {
    zelvane::RaiseOpenFileLimit();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = zelvane::cli::Main(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout.fail() && status == 0 ? 1 : status;
}
