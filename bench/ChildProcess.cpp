/*
 * Starts a program with posix_spawnp, collects what it prints if asked, and measures it. RunChild
 * builds the argument and environment arrays, spawns, drains the pipe to its end and only then
 * waits, because a child blocked on a full pipe would not exit. Wall time comes from a stopwatch
 * started before the spawn, processor time and page faults from wait4.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "Stopwatch.h"

extern char** environ;

namespace zelvane::bench {

namespace {

std::runtime_error Failure(const std::string& what, const std::vector<std::string>& argv) {
    return std::runtime_error(what + ": " + argv.front());
}

// Closes both ends of a pipe that are still open when it goes out of scope.
struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    // The -1 keeps the destructor from closing the same number again, which by then may belong to
    // another file.
    void closeEnd(int i) {
        ::close(fd[i]);
        fd[i] = -1;
    }
};

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, bool capture,
                  const std::vector<std::string>& extraEnv) {
    // The pointers borrow from argv and extraEnv without copying the strings; both arrays must end
    // in a null pointer.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    Pipe out;
    // The child's standard output is a dup2 copy without the close-on-exec flag, while the two
    // original ends close when the program starts.
    if (capture && ::pipe2(out.fd, O_CLOEXEC) != 0) throw Failure("pipe", argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture)
        posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    ChildRun run;
    Stopwatch watch;
    pid_t pid = 0;
    int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) throw Failure(std::string("cannot start (") + std::strerror(err) + ")", argv);

    if (capture) {
        // While this process holds the write end, read would never report the end of the output.
        out.closeEnd(1);
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(out.fd[0], buf, sizeof buf);
            if (n > 0) {
                run.output.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) throw Failure("wait4", argv);
    run.seconds = watch.seconds();
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.minorFaults = usage.ru_minflt;
    // A child ended by a signal counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw Failure("failed", argv);
    return run;
}

std::string SelfPath() {
    std::vector<char> buf(4096);
    // readlink adds no terminating zero, so the length comes from n.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) throw std::runtime_error("cannot find the running program");
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

}  // namespace zelvane::bench
