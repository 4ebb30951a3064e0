/*
 * A second thread sleeps until the deadline Arm sets and aborts the process unless Disarm comes
 * first; one mutex guards what they share.
 */
#include "tests/fuzz/Watchdog.h"

#include <cstdio>
#include <cstdlib>

// Declared last, thread_ starts once the other members exist.
Watchdog::Watchdog(double seconds) : limit_(seconds), thread_([this] { Watch(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Watchdog::Arm(std::string what) {
  std::lock_guard<std::mutex> lock(mutex_);
  what_ = std::move(what);
  deadline_ = std::chrono::steady_clock::now() +
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                  std::chrono::duration<double>(limit_));
  armed_ = true;
  wake_.notify_all();
}

void Watchdog::Disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without a wake-up, Watch sleeps to the old deadline, then finds armed_ false.
  armed_ = false;
}

void Watchdog::Watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    if (!armed_) {
      wake_.wait(lock);
      continue;
    }
    // Arm may move the deadline before a timed-out wait retakes the mutex, so the clock is read
    // again.
    if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
        std::chrono::steady_clock::now() >= deadline_) {
      std::fprintf(stderr, "hang: %s is still running after %.0f s\n", what_.c_str(), limit_);
      std::fflush(stderr);
      std::abort();
    }
  }
}
