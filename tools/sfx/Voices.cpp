#include "tools/sfx/Voices.h"

#include <algorithm>
#include <cmath>

namespace sfx {

double TimeOf(size_t i) {
  return static_cast<double>(i) / kRate;
}

double Partial(Oscillator& osc, double frequency) {
  return frequency < kHighestPartial ? osc.Next(frequency) : 0.0;
}

// Ends a voice that is cut short on a 10 ms fade instead of a step.
void FadeTail(Buffer& b) {
  const size_t n = std::min(b.size(), static_cast<size_t>(SampleAt(0.01)));
  for (size_t i = 0; i < n; ++i)
    b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / n);
}

// A struck bell-like tone: a fundamental and inharmonic partials that die faster than it does.
Buffer Bell(double frequency, double seconds, double tau, double brightness) {
  Buffer b = Silence(seconds);
  Oscillator f1, f2, f3;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    b[i] = Partial(f1, frequency) * Envelope(t, 0, 0.002, tau) +
           brightness * Partial(f2, frequency * 2.76) * Envelope(t, 0, 0.001, tau / 3) +
           brightness * 0.4 * Partial(f3, frequency * 5.40) * Envelope(t, 0, 0.001, tau / 6);
  }
  FadeTail(b);
  return b;
}

// A bright, brassy note: the first few harmonics of `frequency`, with a touch of vibrato.
Buffer Note(double frequency, double seconds, double tau, double vibrato) {
  static constexpr double kHarmonics[] = {1.0, 0.55, 0.32, 0.18, 0.08};
  Buffer b = Silence(seconds);
  Oscillator osc[5];
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    const double f =
        frequency * (1.0 + vibrato * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t / 0.15));
    double s = 0;
    for (int h = 0; h < 5; ++h) s += kHarmonics[h] * Partial(osc[h], f * (h + 1));
    b[i] = s * Envelope(t, 0, 0.006, tau);
  }
  FadeTail(b);
  return b;
}

}  // namespace sfx
