#include "CommandLine.h"

namespace zelvane {

CommandLine::CommandLine(int argc, char* argv[]) {
    if (argc > 1 && argv[1]) firstArgument_ = argv[1];
    if (argc > 0 && argv[0]) toolkitArgv_.push_back(argv[0]);
    toolkitArgc_ = static_cast<int>(toolkitArgv_.size());
    toolkitArgv_.push_back(nullptr);  // argv ends with a null pointer
}

}  // namespace zelvane
