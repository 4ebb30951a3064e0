#pragma once
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

Buffer Silence(double seconds);
int SampleAt(double seconds);

// A small seeded generator of our own, so every machine renders the same noise.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  double Uniform();
  // Uniform in [-1, 1).
  double Next() { return Uniform() * 2.0 - 1.0; }

 private:
  uint64_t state_;
};

// A phase-accumulating sine oscillator, so a sweeping frequency stays continuous.
class Oscillator {
 public:
  double Next(double frequency);

 private:
  double phase_ = 0;
};

// The standard two-pole filters (band-pass with constant peak gain, low-pass, high-pass).
class Biquad {
 public:
  static Biquad BandPass(double frequency, double q);
  static Biquad LowPass(double frequency, double q);
  static Biquad HighPass(double frequency, double q);
  // Retunes the band-pass while it runs (sweeps).
  void SetBandPass(double frequency, double q);
  void SetLowPass(double frequency, double q);
  double Next(double x);

 private:
  void Set(double b0, double b1, double b2, double a0, double a1, double a2);
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// exp(-t / tau) after `start`, 0 before it, with a linear attack of `attack` seconds.
double Envelope(double t, double start, double attack, double tau);
// An exponential sweep from `from` to `to` over `seconds`, holding `to` after.
double Sweep(double t, double from, double to, double seconds);

// Adds `source` into `target` from `atSeconds` on, growing the target as needed.
void Mix(Buffer& target, const Buffer& source, double atSeconds, double gain = 1.0);

// The loudness of a whole buffer: its RMS and its peak in dB below full scale.
double RmsDb(const Buffer& b);
double PeakDb(const Buffer& b);

// Sets the buffer's RMS to `rmsDb`, so that every effect plays as loud as the others; peaks
// that would then pass `ceilingDb` are rounded off by a soft limiter instead of clipping.
void Level(Buffer& b, double rmsDb, double ceilingDb = -1.0);

// Makes a buffer fit to ship: no DC, a short fade in and out (no click at either end), and the
// peak at `peakDb` below full scale.
void Finish(Buffer& b, double peakDb = -1.0, double fadeIn = 0.002, double fadeOut = 0.02);

}  // namespace sfx
