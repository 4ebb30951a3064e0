#include "tools/sfx/Effects.h"

#include <algorithm>
#include <cmath>

#include "tools/sfx/Voices.h"

namespace sfx {

const std::vector<Effect>& Effects() {
  static const std::vector<Effect> effects{{"Spawn", Spawn},   {"Win", Win},
                                           {"Boom", Boom},     {"Shake", Shake},
                                           {"Coin", Coin},     {"OpenChest", OpenChest},
                                           {"Impact", Impact}, {"Click", Click},
                                           {"Fail", Fail},     {"Tick", Tick}};
  return effects;
}

Buffer Rendered(const Effect& effect) {
  Buffer b = effect.render();
  Level(b, kEffectRmsDb);
  return b;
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
  // Loose parts knocking against the pod: a dense, uneven rattle of short knocks, loudest in the
  // middle of the shake, over the low rumble of the pod itself jolting to and fro.
  double t = 0.004;
  while (t < length - 0.03) {
    const double shape = std::sin(kPi * t / length);
    const double amplitude = (0.6 + 0.4 * noise.Uniform()) * (0.3 + 0.7 * shape);
    Biquad knock = Biquad::BandPass(1700.0 + 1500.0 * noise.Uniform(), 3.0);
    Biquad wood = Biquad::BandPass(520.0 + 260.0 * noise.Uniform(), 5.0);
    Buffer click = Silence(0.03);
    for (size_t i = 0; i < click.size(); ++i) {
      const double local = TimeOf(i);
      const double x = noise.Next();
      click[i] = 1.6 * knock.Next(x * Envelope(local, 0, 0.0004, 0.003)) +
                 1.3 * wood.Next(x * Envelope(local, 0, 0.0006, 0.007));
    }
    Mix(b, click, t, amplitude);
    t += (1.0 / 70.0) * (0.6 + 0.8 * noise.Uniform());
  }
  Biquad rumble = Biquad::BandPass(190.0, 1.5);
  for (size_t i = 0; i < b.size(); ++i) {
    const double u = TimeOf(i) / length;
    // Ten jolts a second, as the pod is thrown from side to side.
    const double jolt = 0.55 + 0.45 * std::sin(2.0 * kPi * 10.0 * TimeOf(i));
    b[i] += 2.4 * std::sin(kPi * u) * jolt * rumble.Next(noise.Next());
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
    b[i] = 0.4 * tick.Next(noise.Next()) * Envelope(t, 0, 0.0003, 0.0025) +
           0.7 * knock.Next(Sweep(t, 1250.0, 950.0, 0.02)) * Envelope(t, 0, 0.0005, 0.011) +
           0.45 * body.Next(Sweep(t, 330.0, 240.0, 0.03)) * Envelope(t, 0, 0.001, 0.018) +
           0.2 * thud.Next(noise.Next()) * Envelope(t, 0, 0.0005, 0.006);
  }
  // Normalised like the others; its audio source plays it softer, as it plays many times a
  // minute.
  Finish(b, -1.0, 0.0005, 0.02);
  return b;
}

Buffer Click() {
  Buffer b = Silence(0.045);
  Oscillator tock, body;
  Noise noise(89);
  Biquad soft = Biquad::LowPass(2500.0, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    // A fingertip on a plastic key: a rounded knock a little below 1 kHz, its pitch settling,
    // a hollow body under it and only a breath of noise, so it never sounds sharp.
    b[i] = tock.Next(Sweep(t, 1050.0, 880.0, 0.012)) * Envelope(t, 0, 0.0012, 0.009) +
           0.5 * body.Next(420.0) * Envelope(t, 0, 0.0015, 0.012) +
           0.15 * soft.Next(noise.Next()) * Envelope(t, 0, 0.0004, 0.002);
  }
  Finish(b, -1.0, 0.0008, 0.012);
  return b;
}

Buffer Fail() {
  // G4 falling to E flat 4, the second note sagging a little further as it fades: a soft
  // "oh no", muted rather than mocking.
  Buffer b = Silence(1.0);
  Buffer first = Silence(0.34);
  Buffer second = Silence(0.72);
  Oscillator a[3], c[3];
  static constexpr double kHarmonics[] = {1.0, 0.35, 0.12};
  for (size_t i = 0; i < first.size(); ++i) {
    const double t = TimeOf(i);
    double s = 0;
    for (int h = 0; h < 3; ++h) s += kHarmonics[h] * Partial(a[h], 392.0 * (h + 1));
    first[i] = s * Envelope(t, 0, 0.02, 0.22);
  }
  for (size_t i = 0; i < second.size(); ++i) {
    const double t = TimeOf(i);
    const double f = 311.13 * (1.0 - 0.06 * std::min(1.0, std::max(0.0, t - 0.15) / 0.5)) *
                     (1.0 + 0.008 * std::sin(2.0 * kPi * 5.0 * t));
    double s = 0;
    for (int h = 0; h < 3; ++h) s += kHarmonics[h] * Partial(c[h], f * (h + 1));
    second[i] = s * Envelope(t, 0, 0.03, 0.32);
  }
  FadeTail(first);
  FadeTail(second);
  Mix(b, first, 0.0, 0.9);
  Mix(b, second, 0.26);
  Finish(b, -1.0, 0.003, 0.08);
  return b;
}

Buffer Tick() {
  Buffer b = Silence(0.045);
  Oscillator ping;
  Noise noise(97);
  Biquad click = Biquad::BandPass(3000.0, 2.0);
  Biquad wood = Biquad::BandPass(1500.0, 6.0);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    // A clock's escapement: a dry snap with a short wooden ring under it.
    const double x = noise.Next();
    b[i] = 1.0 * click.Next(x * Envelope(t, 0, 0.0002, 0.0015)) +
           2.5 * wood.Next(x * Envelope(t, 0, 0.0003, 0.006)) +
           0.5 * ping.Next(1850.0) * Envelope(t, 0, 0.0005, 0.014);
  }
  Finish(b, -1.0, 0.0005, 0.015);
  return b;
}

}  // namespace sfx
