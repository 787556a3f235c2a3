#pragma once

#include <string>
#include <vector>

namespace zelvane {

// The program's command line, split between the program and the toolkit. Only the first
// argument is used (the root schematic, empty for none); the toolkit sees the program name
// alone, so that a file named like one of its options ("-reverse", "-style") is still a
// file name.
class CommandLine {
  public:
    CommandLine(int argc, char* argv[]);

    const std::string& firstArgument() const { return firstArgument_; }

    // The arguments for the toolkit's application object, which keeps references to them.
    int& toolkitArgc() { return toolkitArgc_; }
    char** toolkitArgv() { return toolkitArgv_.data(); }

  private:
    std::string firstArgument_;
    int toolkitArgc_ = 0;
    std::vector<char*> toolkitArgv_;
};

}  // namespace zelvane
