#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace zelvane::bench {

// The peak resident set of this process in KiB (VmHWM). Read here rather than taken from
// wait4(): a child started by posix_spawn shares its parent's memory until exec, and the
// kernel carries that peak over into the child's ru_maxrss.
inline long PeakResidentKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// The minor page faults of this process so far (ru_minflt).
inline long MinorFaults() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace zelvane::bench
