#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace zelvane::bench {

// Wall-clock time and processor time (user and system) since construction. Processor time
// counts this process and the children it has waited for, so it covers work handed to
// `wc`, `cp` and `sync`. On a machine shared with other work the wall time includes
// waiting for a processor; the processor time does not.
class Stopwatch {
  public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    double cpuSeconds() const { return Cpu() - cpuStart_; }

    static double Cpu() {
        double total = 0;
        for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
            struct rusage u {};
            ::getrusage(who, &u);
            total += Seconds(u.ru_utime) + Seconds(u.ru_stime);
        }
        return total;
    }

  private:
    static double Seconds(const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    }

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double cpuStart_ = Cpu();
};

// The best (shortest) wall time and processor time of a number of runs.
struct Timing {
    double wall = std::numeric_limits<double>::infinity();
    double cpu = std::numeric_limits<double>::infinity();
    void take(double w, double c) {
        wall = std::min(wall, w);
        cpu = std::min(cpu, c);
    }
};

// Runs `run` `reps` times, each after an untimed `prepare`, and keeps the shortest times:
// the runs least disturbed by other work on a shared machine.
template <class Prepare, class Run>
Timing BestOf(int reps, Prepare&& prepare, Run&& run) {
    Timing best;
    for (int i = 0; i < reps; ++i) {
        prepare();
        Stopwatch watch;
        run();
        best.take(watch.seconds(), watch.cpuSeconds());
    }
    return best;
}

}  // namespace zelvane::bench
