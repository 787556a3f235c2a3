#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zelvane {

// How long a thread that hands files to another polls before it sleeps.
inline constexpr std::chrono::microseconds kSpinBeforeWait{200};

// True when this process may run on two processors or more, so that a thread polling for
// another's work takes no processor time from it.
bool CanSpin();
// A moment's pause in a polling loop (the processor's own hint where it has one).
void PauseBriefly() noexcept;

// Pauses between two polls of a spinning wait: about a microsecond.
inline constexpr int kPausesPerPoll = 16;

// As `changed.wait(lock, ready)`, but where CanSpin() `ready()` is first polled for up to
// kSpinBeforeWait. The waits of two threads that hand files to each other are mostly shorter
// than the time a sleeping thread takes to be woken, which on a virtual machine includes
// waking its idle processor. A poll only tries the mutex and is skipped while the other
// thread holds it; held through most of the wait, the mutex would put the other thread to
// sleep in its every lock, which is what the spinning is there to avoid.
template <class Ready>
void SpinThenWait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                  Ready ready) {
    if (ready()) return;
    if (CanSpin()) {
        const auto until = std::chrono::steady_clock::now() + kSpinBeforeWait;
        lock.unlock();
        for (unsigned i = 1;; ++i) {
            for (int k = 0; k < kPausesPerPoll; ++k) PauseBriefly();
            if (lock.try_lock()) {
                if (ready()) return;
                lock.unlock();
            }
            if (i % 16 == 0 && std::chrono::steady_clock::now() >= until) break;
        }
        lock.lock();
    }
    changed.wait(lock, ready);
}

}  // namespace zelvane
