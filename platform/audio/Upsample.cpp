#include "platform/audio/Upsample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Input samples on each side of an output sample.
constexpr int kReach = 4;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

std::vector<int16_t> UpsampleWhole(const std::vector<int16_t>& mono, int factor, int channels) {
  factor = std::clamp(factor, 1, 8);
  channels = std::clamp(channels, 1, 2);
  const size_t n = mono.size();
  std::vector<int16_t> out(n * static_cast<size_t>(factor * channels));
  if (n == 0) return out;

  // One windowed-sinc filter per phase, each summing to 1 so a held level stays as it is; the
  // cutoff sits a little under the clip's own Nyquist frequency.
  std::array<std::array<float, 2 * kReach>, 8> taps{};
  for (int p = 0; p < factor; ++p) {
    double sum = 0;
    for (int k = 0; k < 2 * kReach; ++k) {
      const double t = (k - kReach + 1) - static_cast<double>(p) / factor;
      const double x = 0.9 * t;
      const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(kPi * x) / (kPi * x);
      const double window = 0.5 + 0.5 * std::cos(kPi * t / kReach);
      taps[static_cast<size_t>(p)][static_cast<size_t>(k)] = static_cast<float>(sinc * window);
      sum += sinc * window;
    }
    for (float& tap : taps[static_cast<size_t>(p)]) tap = static_cast<float>(tap / sum);
  }

  // The clip as floats with kReach samples of its other end on each side: the loop's seam is
  // read like any other point, and the inner loop needs no bounds.
  std::vector<float> padded(n + 2 * kReach);
  for (size_t i = 0; i < padded.size(); ++i) {
    const long at = static_cast<long>(i) - kReach;
    const long wrapped =
        ((at % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n);
    padded[i] = mono[static_cast<size_t>(wrapped)];
  }
  int16_t* o = out.data();
  for (size_t i = 0; i < n; ++i) {
    const float* x = padded.data() + i + 1;  // input samples i - kReach + 1 .. i + kReach
    for (int p = 0; p < factor; ++p) {
      const auto& t = taps[static_cast<size_t>(p)];
      float s = 0;
      for (int k = 0; k < 2 * kReach; ++k) s += t[static_cast<size_t>(k)] * x[k];
      s = std::clamp(s, -32768.0f, 32767.0f);
      const auto v = static_cast<int16_t>(s < 0 ? s - 0.5f : s + 0.5f);
      for (int c = 0; c < channels; ++c) *o++ = v;
    }
  }
  return out;
}

}  // namespace engine
