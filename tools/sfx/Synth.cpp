/*
 * Builds sound sample by sample in buffers of doubles at kRate. Noise, sine and filter objects
 * carry state from one sample to the next, so each voice needs its own, called in order, while
 * envelopes and sweeps depend on the time alone. Mix lays voices over each other, and Level or
 * Finish then sets the loudness of the whole buffer.
 */
#include "tools/sfx/Synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

Buffer Silence(double seconds) {
  return Buffer(static_cast<size_t>(SampleAt(seconds)), 0.0);
}

int SampleAt(double seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

double Noise::Uniform() {
  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits are divided by 2^53, so the largest result is 1 - 2^-53 and 1 itself never
  // comes out.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

double Oscillator::Next(double frequency) {
  const double out = std::sin(phase_);
  phase_ += 2.0 * kPi * frequency / kRate;
  // One subtraction is enough while the frequency stays below kRate, as each step is then under a
  // full turn.
  if (phase_ > 2.0 * kPi) phase_ -= 2.0 * kPi;
  return out;
}

// Only the coefficients change. The past inputs and outputs stay, so a filter can be retuned
// between two samples.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::SetBandPass(double frequency, double q) {
  const double w = 2.0 * kPi * frequency / kRate;
  const double alpha = std::sin(w) / (2.0 * q);
  Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

void Biquad::SetLowPass(double frequency, double q) {
  const double w = 2.0 * kPi * frequency / kRate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double c = std::cos(w);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(double frequency, double q) {
  Biquad f;
  f.SetBandPass(frequency, q);
  return f;
}

Biquad Biquad::LowPass(double frequency, double q) {
  Biquad f;
  f.SetLowPass(frequency, q);
  return f;
}

Biquad Biquad::HighPass(double frequency, double q) {
  Biquad f;
  const double w = 2.0 * kPi * frequency / kRate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double c = std::cos(w);
  f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  return f;
}

double Biquad::Next(double x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

double Envelope(double t, double start, double attack, double tau) {
  const double local = t - start;
  if (local < 0) return 0;
  // The decay already runs during the attack, which keeps the peak below 1: with attack and tau
  // both 0.1 s it reaches e^-1, about 0.37.
  const double rise = attack > 0 ? std::min(1.0, local / attack) : 1.0;
  return rise * std::exp(-local / tau);
}

double Sweep(double t, double from, double to, double seconds) {
  const double k = std::clamp(t / seconds, 0.0, 1.0);
  // Equal times give equal ratios: from 200 to 800 the halfway value is 400, not 500. Both ends
  // must be nonzero and of the same sign.
  return from * std::pow(to / from, k);
}

void Mix(Buffer& target, const Buffer& source, double atSeconds, double gain) {
  const size_t at = static_cast<size_t>(SampleAt(atSeconds));
  if (target.size() < at + source.size()) target.resize(at + source.size(), 0.0);
  for (size_t i = 0; i < source.size(); ++i) target[at + i] += gain * source[i];
}

void Finish(Buffer& b, double peakDb, double fadeIn, double fadeOut) {
  if (b.empty()) return;
  Biquad dc = Biquad::HighPass(20.0, 0.707);
  for (double& s : b) s = dc.Next(s);
  const size_t in = std::min(b.size(), static_cast<size_t>(SampleAt(fadeIn)));
  const size_t out = std::min(b.size(), static_cast<size_t>(SampleAt(fadeOut)));
  // Raised-cosine fades: no corner for the ear to hear as a click.
  for (size_t i = 0; i < in; ++i) b[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / in);
  for (size_t i = 0; i < out; ++i)
    b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / out);
  // Measured after the filter and the fades, since both change the peak. A silent buffer returns
  // before the division.
  double peak = 0;
  for (double s : b) peak = std::max(peak, std::abs(s));
  if (peak <= 0) return;
  const double gain = std::pow(10.0, peakDb / 20.0) / peak;
  for (double& s : b) s *= gain;
}

double RmsDb(const Buffer& b) {
  if (b.empty()) return -200.0;
  double energy = 0;
  for (double s : b) energy += s * s;
  // The floor turns silence into -200 dB, the same as an empty buffer, instead of minus infinity.
  return 10.0 * std::log10(std::max(energy / static_cast<double>(b.size()), 1e-20));
}

double PeakDb(const Buffer& b) {
  double peak = 0;
  for (double s : b) peak = std::max(peak, std::abs(s));
  return 20.0 * std::log10(std::max(peak, 1e-10));
}

void Level(Buffer& b, double rmsDb, double ceilingDb) {
  if (b.empty()) return;
  const double ceiling = std::pow(10.0, ceilingDb / 20.0);
  // Below the knee a sample passes unchanged; above it the curve bends smoothly towards the
  // ceiling, which it never reaches.
  const double knee = 0.7 * ceiling;
  // Each round limits the untouched source again, so the rounding-off does not pile up.
  const Buffer source = b;
  double gain = std::pow(10.0, (rmsDb - RmsDb(source)) / 20.0);
  // The limiter takes a little of the RMS back; a few rounds find the gain that lands on it.
  for (int round = 0; round < 8; ++round) {
    for (size_t i = 0; i < b.size(); ++i) {
      const double x = gain * source[i];
      const double a = std::abs(x);
      // With the ceiling at 0.891 the knee is 0.624, and a sample of 1.0 comes out as 0.861.
      const double y =
          a <= knee ? a : knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
      b[i] = x < 0 ? -y : y;
    }
    const double miss = rmsDb - RmsDb(b);
    if (std::abs(miss) < 0.01) break;
    gain *= std::pow(10.0, miss / 20.0);
  }
}

}  // namespace sfx
