#include "tools/sfx/Effects.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

double TimeOf(size_t i) {
  return static_cast<double>(i) / kRate;
}

// Partials above this would fold back below the Nyquist frequency as stray tones.
constexpr double kHighestPartial = 0.45 * kRate;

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

}  // namespace

const std::vector<Effect>& Effects() {
  static const std::vector<Effect> effects{
      {"Spawn", Spawn},         {"Win", Win},      {"Boom", Boom}, {"Shake", Shake}, {"Coin", Coin},
      {"OpenChest", OpenChest}, {"Impact", Impact}};
  return effects;
}

Buffer Spawn() {
  Buffer b = Silence(0.22);
  Oscillator body, overtone;
  Noise noise(11);
  Biquad tap = Biquad::LowPass(1800.0, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    // The pitch falls quickly from a blip into a low "pop", the sound of something soft landing.
    const double f = Sweep(t, 640.0, 165.0, 0.075);
    b[i] = body.Next(f) * Envelope(t, 0, 0.002, 0.045) +
           0.12 * overtone.Next(2.0 * f) * Envelope(t, 0, 0.001, 0.015) +
           0.25 * tap.Next(noise.Next()) * Envelope(t, 0, 0.0005, 0.004);
  }
  Finish(b, -1.0, 0.001, 0.03);
  return b;
}

Buffer Win() {
  // C major, rising: C5 E5 G5 and the octave, each note ringing on under the next.
  static constexpr double kNotes[] = {523.25, 659.26, 783.99, 1046.50};
  Buffer b = Silence(0.92);
  for (int n = 0; n < 4; ++n) {
    const double start = 0.1 * n;
    const bool last = n == 3;
    Mix(b, Note(kNotes[n], 0.92 - start, last ? 0.28 : 0.16, last ? 0.006 : 0.0), start,
        last ? 1.0 : 0.8);
  }
  // A sparkle of the top two notes an octave up over the final note.
  Mix(b, Bell(1567.98, 0.55, 0.18, 0.3), 0.33, 0.25);
  Mix(b, Bell(2093.00, 0.5, 0.16, 0.3), 0.38, 0.2);
  Finish(b, -1.0, 0.002, 0.06);
  return b;
}

Buffer Boom() {
  Buffer b = Silence(0.9);
  Oscillator thump;
  Noise noise(23);
  Biquad rumble = Biquad::LowPass(3500.0, 0.8);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    rumble.SetLowPass(Sweep(t, 4000.0, 180.0, 0.45), 0.8);
    const double low = thump.Next(Sweep(t, 170.0, 38.0, 0.35)) * Envelope(t, 0, 0.003, 0.3);
    const double burst = rumble.Next(noise.Next()) * Envelope(t, 0, 0.001, 0.16);
    // Driving the sum into soft saturation gives the blast its weight.
    b[i] = std::tanh(1.6 * (low + 0.9 * burst));
  }
  Finish(b, -1.0, 0.001, 0.08);
  return b;
}

Buffer Shake() {
  const double length = 0.55;
  Buffer b = Silence(length);
  Noise noise(37);
  double t = 0.005;
  while (t < length - 0.02) {
    // Loose parts knocking against the pod: short bursts of band-passed noise at an uneven pace,
    // loudest in the middle of the shake.
    const double shape = std::sin(kPi * t / length);
    const double amplitude = (0.55 + 0.45 * noise.Uniform()) * (0.25 + 0.75 * shape);
    Biquad knock = Biquad::BandPass(1800.0 + 1600.0 * noise.Uniform(), 4.0);
    Biquad wood = Biquad::BandPass(650.0 + 250.0 * noise.Uniform(), 6.0);
    Buffer click = Silence(0.012);
    for (size_t i = 0; i < click.size(); ++i) {
      const double x = noise.Next() * Envelope(TimeOf(i), 0, 0.0003, 0.0018);
      click[i] = 3.0 * knock.Next(x) + 2.0 * wood.Next(x);
    }
    Mix(b, click, t, amplitude);
    t += (1.0 / 30.0) * (0.65 + 0.7 * noise.Uniform());
  }
  Finish(b, -1.0, 0.002, 0.03);
  return b;
}

Buffer Coin() {
  Buffer b = Silence(0.62);
  // B5 cut short by a ringing E6: the classic two-note pick-up.
  Buffer first = Bell(987.77, 0.085, 0.08, 0.35);
  for (size_t i = 0; i < 220 && i < first.size(); ++i)
    first[first.size() - 1 - i] *= static_cast<double>(i) / 220.0;
  Mix(b, first, 0.0, 0.8);
  Mix(b, Bell(1318.51, 0.54, 0.2, 0.35), 0.08);
  Finish(b, -1.0, 0.001, 0.05);
  return b;
}

Buffer OpenChest() {
  const double length = 0.95;
  Buffer b = Silence(length);
  Noise noise(53);

  // The creak: a stick-slip train of pulses through the resonances of a wooden lid, its rate
  // wandering as the hinge catches and gives.
  {
    Biquad low = Biquad::BandPass(480.0, 8.0);
    Biquad high = Biquad::BandPass(1250.0, 10.0);
    Biquad soften = Biquad::LowPass(3000.0, 0.7);
    const double end = 0.36;
    double next = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(SampleAt(end)); ++i) {
      const double t = TimeOf(i);
      double pulse = 0;
      if (t >= next) {
        pulse = 1.0;
        const double rate =
            Sweep(t, 45.0, 110.0, end) * (1.0 + 0.35 * std::sin(2.0 * kPi * 4.0 * t)) +
            8.0 * noise.Next();
        next = t + 1.0 / rate;
      }
      const double env = std::min(1.0, t / 0.02) * std::max(0.0, 1.0 - t / end);
      b[i] += env * soften.Next(7.0 * low.Next(pulse) + 5.0 * high.Next(pulse));
    }
  }
  // The whoosh of the lid swinging open.
  {
    Biquad air = Biquad::BandPass(300.0, 1.2);
    const double start = 0.16, end = 0.52;
    for (size_t i = static_cast<size_t>(SampleAt(start)); i < static_cast<size_t>(SampleAt(end));
         ++i) {
      const double k = (TimeOf(i) - start) / (end - start);
      air.SetBandPass(Sweep(k, 350.0, 2200.0, 1.0), 1.2);
      const double bump = std::sin(kPi * k);
      b[i] += 0.22 * bump * bump * air.Next(noise.Next());
    }
  }
  // The sparkle of what is inside: quick high pings climbing a pentatonic scale.
  {
    static constexpr double kPings[] = {2093.0, 2349.3, 2637.0, 3136.0,
                                        3520.0, 4186.0, 4698.6, 5274.0};
    double at = 0.42;
    for (int n = 0; n < 8; ++n) {
      const double f = kPings[n] * (1.0 + 0.004 * noise.Next());
      Mix(b, Bell(f, std::min(0.3, length - at), 0.07, 0.25), at, 0.45 - 0.02 * n);
      at += 0.045 + 0.015 * noise.Uniform();
    }
    Biquad shimmer = Biquad::HighPass(6000.0, 0.7);
    for (size_t i = static_cast<size_t>(SampleAt(0.42)); i < b.size(); ++i)
      b[i] += 0.03 * shimmer.Next(noise.Next()) * Envelope(TimeOf(i), 0.42, 0.05, 0.2);
  }
  Finish(b, -1.0, 0.002, 0.05);
  return b;
}

Buffer Impact() {
  Buffer b = Silence(0.09);
  Oscillator knock, body;
  Noise noise(71);
  Biquad tick = Biquad::BandPass(3200.0, 1.4);
  Biquad thud = Biquad::LowPass(900.0, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    // A plastic ball on a hard shell: a bright tick on top, a short hollow knock that drops a
    // little in pitch, and a soft low body under it, all gone within a few tens of milliseconds.
    b[i] = 0.55 * tick.Next(noise.Next()) * Envelope(t, 0, 0.0003, 0.0025) +
           0.7 * knock.Next(Sweep(t, 1250.0, 950.0, 0.02)) * Envelope(t, 0, 0.0005, 0.011) +
           0.45 * body.Next(Sweep(t, 330.0, 240.0, 0.03)) * Envelope(t, 0, 0.001, 0.018) +
           0.2 * thud.Next(noise.Next()) * Envelope(t, 0, 0.0005, 0.006);
  }
  // Normalised like the others; its audio source plays it softer, as it plays many times a
  // minute.
  Finish(b, -1.0, 0.0005, 0.02);
  return b;
}

}  // namespace sfx
