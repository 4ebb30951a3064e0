#include "tools/sfx/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/sfx/Voices.h"

namespace sfx {

namespace {

constexpr double kBeat = 60.0 / 90.0;
constexpr int kBars = 24;
constexpr double kLoop = kBars * 4 * kBeat;

double Midi(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Where a note starts: `beats` into bar `bar`.
double At(int bar, double beats) {
  return (bar * 4 + beats) * kBeat;
}

// A raised-cosine release over the last `release` seconds of a voice of `length` seconds.
double Release(double t, double length, double release) {
  if (t <= length - release) return 1.0;
  const double k = std::clamp((length - t) / release, 0.0, 1.0);
  return 0.5 - 0.5 * std::cos(kPi * k);
}

// A soft, slowly swelling chord tone: two copies a few cents apart, so it breathes.
Buffer Pad(double frequency, double seconds) {
  const double release = 0.9;
  const double length = seconds + release;
  Buffer b = Silence(length);
  static constexpr double kHarmonics[] = {1.0, 0.28, 0.08};
  Oscillator low[3], high[3];
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    double s = 0;
    for (int h = 0; h < 3; ++h) {
      s += kHarmonics[h] * (Partial(low[h], frequency * (h + 1) * 0.9977) +
                            Partial(high[h], frequency * (h + 1) * 1.0023));
    }
    const double swell = std::min(1.0, t / 0.5);
    b[i] = 0.5 * s * swell * swell * Release(t, length, release);
  }
  return b;
}

// A round plucked bass: the fundamental and three harmonics, dying slowly, let go on time.
Buffer Bass(double frequency, double seconds) {
  const double length = seconds + 0.06;
  Buffer b = Silence(length);
  static constexpr double kHarmonics[] = {1.0, 0.5, 0.24, 0.1};
  Oscillator osc[4];
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    double s = 0;
    for (int h = 0; h < 4; ++h) s += kHarmonics[h] * Partial(osc[h], frequency * (h + 1));
    b[i] = s * Envelope(t, 0, 0.008, 0.7) * Release(t, length, 0.06);
  }
  return b;
}

// A breathy flute-like voice for the tune: nearly a sine, blooming at the start, with a gentle
// vibrato that comes in as the note holds.
Buffer Lead(double frequency, double seconds) {
  const double length = seconds + 0.12;
  Buffer b = Silence(length);
  Oscillator o1, o2, o3;
  Noise noise(131);
  Biquad breath = Biquad::BandPass(frequency * 2.0, 2.0);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    const double vibrato =
        1.0 + 0.004 * std::sin(2.0 * kPi * 5.2 * t) * std::clamp((t - 0.15) / 0.25, 0.0, 1.0);
    const double f = frequency * vibrato;
    const double s = o1.Next(f) + 0.2 * Partial(o2, 2.0 * f) + 0.06 * Partial(o3, 3.0 * f);
    const double amplitude = std::min(1.0, t / 0.04) * (0.78 + 0.22 * std::exp(-t / 0.25));
    b[i] = (s + 0.05 * breath.Next(noise.Next()) * std::exp(-t / 0.08)) * amplitude *
           Release(t, length, 0.12);
  }
  return b;
}

Buffer Kick() {
  Buffer b = Silence(0.3);
  Oscillator body;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    b[i] = body.Next(Sweep(t, 130.0, 50.0, 0.08)) * Envelope(t, 0, 0.002, 0.09);
  }
  FadeTail(b);
  return b;
}

// A brush on a shaker: a puff of high noise.
Buffer Shaker(uint64_t seed) {
  Buffer b = Silence(0.09);
  Noise noise(seed);
  Biquad band = Biquad::BandPass(3800.0, 1.1);
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = band.Next(noise.Next()) * Envelope(TimeOf(i), 0, 0.004, 0.018);
  FadeTail(b);
  return b;
}

// A soft snap on the off beats: a dry, muted clap with a little body.
Buffer Snap(uint64_t seed) {
  Buffer b = Silence(0.2);
  Noise noise(seed);
  Biquad band = Biquad::BandPass(1700.0, 1.3);
  Oscillator body;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = TimeOf(i);
    b[i] = band.Next(noise.Next()) * Envelope(t, 0, 0.001, 0.035) +
           0.5 * body.Next(190.0) * Envelope(t, 0, 0.001, 0.025);
  }
  FadeTail(b);
  return b;
}

struct Chord {
  std::array<int, 3> pad;  // the held voicing
  std::array<int, 4> arp;  // the tones the mallet runs over, low to high
  int bass;
};

const Chord kF{{57, 60, 65}, {65, 69, 72, 77}, 41};
const Chord kDm{{57, 62, 65}, {62, 65, 69, 74}, 38};
const Chord kBb{{58, 62, 65}, {62, 65, 70, 74}, 46};
const Chord kC{{55, 60, 64}, {60, 64, 67, 72}, 48};
const Chord kGm{{55, 58, 62}, {62, 67, 70, 74}, 43};
const Chord kAm{{57, 60, 64}, {64, 69, 72, 76}, 45};

// One chord a bar: the tune's first statement, its answer, and a quieter break that builds
// back into the start.
const std::array<const Chord*, kBars> kChords{&kF,  &kDm, &kBb, &kC,  &kF,  &kDm, &kGm, &kC,
                                              &kBb, &kC,  &kAm, &kDm, &kBb, &kC,  &kF,  &kF,
                                              &kDm, &kBb, &kF,  &kC,  &kDm, &kBb, &kGm, &kC};

struct Tone {
  int bar;
  double beat;
  double beats;
  int note;
};

// The tune: eight bars, eight bars of answer, four bars of rest, four bars leading home.
const std::vector<Tone>& Tune() {
  static const std::vector<Tone> tune{
      {0, 0, 1, 69},   {0, 1, 1, 72},     {0, 2, 1.5, 77}, {0, 3.5, 0.5, 76}, {1, 0, 2, 74},
      {1, 2, 2, 69},   {2, 0, 1, 70},     {2, 1, 1, 74},   {2, 2, 1.5, 77},   {2, 3.5, 0.5, 74},
      {3, 0, 3, 72},   {4, 0, 1, 69},     {4, 1, 1, 72},   {4, 2, 1, 77},     {4, 3, 1, 79},
      {5, 0, 1.5, 81}, {5, 1.5, 0.5, 79}, {5, 2, 1, 77},   {5, 3, 1, 74},     {6, 0, 1, 70},
      {6, 1, 1, 74},   {6, 2, 1, 79},     {6, 3, 0.5, 77}, {6, 3.5, 0.5, 76}, {7, 0, 2, 76},
      {7, 2, 1.5, 72},

      {8, 0, 1.5, 77}, {8, 1.5, 0.5, 74}, {8, 2, 2, 70},   {9, 0, 1.5, 76},   {9, 1.5, 0.5, 72},
      {9, 2, 2, 67},   {10, 0, 1, 69},    {10, 1, 1, 72},  {10, 2, 1, 76},    {10, 3, 1, 81},
      {11, 0, 2, 77},  {11, 2, 1, 76},    {11, 3, 1, 74},  {12, 0, 1, 74},    {12, 1, 1, 77},
      {12, 2, 2, 82},  {13, 0, 1, 79},    {13, 1, 1, 76},  {13, 2, 2, 72},    {14, 0, 1, 77},
      {14, 1, 1, 72},  {14, 2, 1, 69},    {14, 3, 1, 72},  {15, 0, 3, 77},

      {20, 0, 1, 74},  {20, 1, 1, 77},    {20, 2, 2, 81},  {21, 0, 1, 79},    {21, 1, 1, 77},
      {21, 2, 2, 74},  {22, 0, 1, 70},    {22, 1, 1, 74},  {22, 2, 1, 79},    {22, 3, 1, 77},
      {23, 0, 2, 76},  {23, 2, 1, 67},    {23, 3, 1, 72}};
  return tune;
}

// The mallet's path through the chord, one eighth note each: rising in the first section,
// rolling in the second.
constexpr std::array<int, 8> kRise{0, 1, 2, 1, 3, 2, 1, 2};
constexpr std::array<int, 8> kRoll{0, 2, 3, 2, 1, 2, 3, 1};

// The break (bars 16 to 19) thins out to let the tune come back.
bool InBreak(int bar) {
  return bar >= 16 && bar < 20;
}

// Scales a loop of samples at kRate down by `factor` through a windowed-sinc low-pass, reading
// around the ends so the loop stays seamless.
Buffer DecimateLoop(const Buffer& loop, int factor, double cutoff) {
  constexpr int kHalf = 128;
  std::vector<double> taps(2 * kHalf + 1);
  const double fc = cutoff / kRate;
  for (int k = -kHalf; k <= kHalf; ++k) {
    const double x = 2.0 * fc * k;
    const double sinc = k == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
    const double w =
        0.42 + 0.5 * std::cos(kPi * k / kHalf) + 0.08 * std::cos(2.0 * kPi * k / kHalf);
    taps[static_cast<size_t>(k + kHalf)] = 2.0 * fc * sinc * w;
  }
  const long n = static_cast<long>(loop.size());
  Buffer out(loop.size() / static_cast<size_t>(factor));
  for (size_t j = 0; j < out.size(); ++j) {
    const long centre = static_cast<long>(j) * factor;
    double s = 0;
    for (int k = -kHalf; k <= kHalf; ++k) {
      long at = (centre + k) % n;
      if (at < 0) at += n;
      s += taps[static_cast<size_t>(k + kHalf)] * loop[static_cast<size_t>(at)];
    }
    out[j] = s;
  }
  return out;
}

// Takes the DC out of a loop without a seam: the filter runs round twice and keeps the second
// pass, by when its state is that of the loop running on.
void RemoveDcLoop(Buffer& loop) {
  Biquad dc = Biquad::HighPass(20.0, 0.707);
  for (double s : loop) dc.Next(s);
  for (double& s : loop) s = dc.Next(s);
}

}  // namespace

Buffer Music() {
  Buffer mix = Silence(kLoop + 4.0);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = *kChords[static_cast<size_t>(bar)];
    const bool rest = InBreak(bar);
    const bool second = bar >= 8 && bar < 16;

    for (int note : chord.pad) Mix(mix, Pad(Midi(note), 4 * kBeat), At(bar, 0), rest ? 0.07 : 0.05);

    Mix(mix, Bass(Midi(chord.bass), 1.5 * kBeat), At(bar, 0), 0.34);
    if (!rest) Mix(mix, Bass(Midi(chord.bass), 1.4 * kBeat), At(bar, 2), 0.28);
    if (second) Mix(mix, Bass(Midi(chord.bass + 12), 0.45 * kBeat), At(bar, 3.5), 0.2);

    const auto& path = second ? kRoll : kRise;
    for (int e = 0; e < 8; ++e) {
      // The break keeps only the quarter notes, an octave up.
      if (rest && e % 2 == 1) continue;
      const int note =
          chord.arp[static_cast<size_t>(path[static_cast<size_t>(e)])] + (rest ? 12 : 0);
      const double gain = (e % 2 == 0 ? 0.17 : 0.13) * (rest ? 0.8 : 1.0);
      Mix(mix, Bell(Midi(note), 1.1, 0.32, 0.22), At(bar, 0.5 * e), gain);
    }

    for (int beat = 0; beat < 4; ++beat) {
      if (beat % 2 == 0 && (!rest || beat == 0)) Mix(mix, Kick(), At(bar, beat), 0.36);
      if (beat % 2 == 1 && (second || bar >= 20))
        Mix(mix, Snap(static_cast<uint64_t>(1000 + bar * 4 + beat)), At(bar, beat), 0.11);
      const uint64_t seed = static_cast<uint64_t>(2000 + bar * 8 + beat * 2);
      Mix(mix, Shaker(seed), At(bar, beat + 0.5), 0.05);
      if (!rest) Mix(mix, Shaker(seed + 1), At(bar, beat), 0.025);
    }
  }
  for (const Tone& tone : Tune()) {
    Mix(mix, Lead(Midi(tone.note), tone.beats * kBeat * 0.92), At(tone.bar, tone.beat), 0.26);
  }

  // What rings past the end sounds over the start, as it does when the loop goes round.
  const size_t n = static_cast<size_t>(SampleAt(kLoop));
  for (size_t i = n; i < mix.size(); ++i) mix[i - n] += mix[i];
  mix.resize(n);
  RemoveDcLoop(mix);

  Buffer out = DecimateLoop(mix, kRate / kMusicRate, 4800.0);
  double peak = 0;
  for (double s : out) peak = std::max(peak, std::abs(s));
  const double gain = std::pow(10.0, -1.0 / 20.0) / peak;
  for (double& s : out) s *= gain;
  return out;
}

}  // namespace sfx
