// The fast whole-factor rise in rate that the music plays through: it keeps a tone's level and
// pitch, leaves little of the clip's mirror images above its own band, and goes round the loop
// without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/Upsample.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<int16_t> Tone(double frequency, int rate, int samples, double amplitude) {
  std::vector<int16_t> out(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i)
    out[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2 * kPi * frequency * i / rate)));
  return out;
}

// The level of `frequency` in a signal, by correlation with it (one channel of `channels`).
double LevelAt(const std::vector<int16_t>& s, int channels, int rate, double frequency) {
  double re = 0, im = 0;
  const size_t frames = s.size() / static_cast<size_t>(channels);
  for (size_t i = 0; i < frames; ++i) {
    const double x = s[i * static_cast<size_t>(channels)];
    re += x * std::cos(2 * kPi * frequency * static_cast<double>(i) / rate);
    im += x * std::sin(2 * kPi * frequency * static_cast<double>(i) / rate);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(frames);
}

struct Case {
  int factor;
  int channels;
};

class UpsampleTest : public ::testing::TestWithParam<Case> {};

TEST_P(UpsampleTest, AToneKeepsItsPitchAndLevelAndLeavesLittleImage) {
  const Case c = GetParam();
  const int rate = 11025;
  // A whole number of periods, so the loop is seamless to begin with.
  const auto in = Tone(1102.5, rate, rate, 16000);
  const auto out = engine::UpsampleWhole(in, c.factor, c.channels);
  ASSERT_EQ(out.size(), in.size() * static_cast<size_t>(c.factor * c.channels));
  const int outRate = rate * c.factor;
  EXPECT_NEAR(LevelAt(out, c.channels, outRate, 1102.5), 16000, 16000 * 0.06);
  // The first image of the tone, mirrored about the clip's own rate.
  EXPECT_LT(LevelAt(out, c.channels, outRate, rate - 1102.5), 16000 * 0.03);
  // Both channels carry the same.
  if (c.channels == 2) {
    for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
  }
  // Round the loop: the last sample leads into the first as any leads into the next.
  double step = 0;
  for (size_t i = static_cast<size_t>(c.channels); i < out.size(); i += c.channels)
    step = std::max(step, std::abs(double(out[i]) - out[i - static_cast<size_t>(c.channels)]));
  EXPECT_LE(std::abs(double(out.front()) - out[out.size() - static_cast<size_t>(c.channels)]),
            step);
}

INSTANTIATE_TEST_SUITE_P(Factors, UpsampleTest,
                         ::testing::Values(Case{4, 2}, Case{4, 1}, Case{2, 2}),
                         [](const auto& info) {
                           return "x" + std::to_string(info.param.factor) + "_" +
                                  std::to_string(info.param.channels) + "ch";
                         });

TEST(Upsample, AnEmptyClipStaysEmptyAndAFullScaleOneDoesNotWrap) {
  EXPECT_TRUE(engine::UpsampleWhole({}, 4, 2).empty());
  // A square wave at full scale overshoots in any band-limited interpolation: it is held at the
  // limits, not wrapped round to the other sign.
  std::vector<int16_t> square(400);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 20) % 2 ? 32767 : -32768;
  const auto out = engine::UpsampleWhole(square, 4, 1);
  for (size_t i = 0; i < out.size(); ++i) {
    const bool high = (i / 4 / 20) % 2 == 1;
    const size_t edge = (i / 4) % 20;
    if (edge > 2 && edge < 17) {
      ASSERT_EQ(out[i] > 0, high) << i;
    }
  }
}

}  // namespace
