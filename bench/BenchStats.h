#pragma once
// What the benchmarks share: a clock, medians and percentiles. Every benchmark reports medians:
// a machine shared with other work has slow outliers, and a median shrugs them off.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace bench {

inline double NowSeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The value below which `fraction` of the samples lie (nearest rank); 0 when there are none.
inline double Percentile(std::vector<double> v, double fraction) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double rank = fraction * static_cast<double>(v.size() - 1);
  return v[static_cast<size_t>(rank + 0.5)];
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// How many repetitions a benchmark makes: its default, or BENCH_REPS from the environment
// (scripts/bench --quick asks for fewer).
inline int Repetitions(int fallback) {
  const char* text = std::getenv("BENCH_REPS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : fallback;
}

}  // namespace bench
