// The quality governor against simulated devices: each frame takes what the device needs for
// the setting of the moment (a fixed part, a part that goes with the scene's pixels, the
// smoothing and the shadows), paced by a 60 Hz screen or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"

using engine::QualityGovernor;
using engine::QualityMode;
using engine::QualitySetting;
using engine::ShadowDetail;

namespace {

constexpr double kRefresh = 1.0 / 60.0;

struct Device {
  double fixed = 0.004;  // seconds a frame, whatever the quality
  double scene = 0.010;  // at scale 1, down with the scene's pixels
  double smoothing = 0.002;
  double shadows = 0.003;  // full; the simple ones cost a third
  bool paced = true;       // frames wait for the screen's refresh

  double Frame(const QualitySetting& q) const {
    double t = fixed + scene * q.scale * q.scale + (q.smoothEdges ? smoothing : 0) +
               (q.shadows == ShadowDetail::Full ? shadows : shadows / 3);
    if (paced) t = std::ceil(t / kRefresh - 1e-9) * kRefresh;
    return t;
  }
};

struct Change {
  double at;
  QualitySetting setting;
};

// Runs `seconds` of frames from `start`; records every change.
struct Sim {
  QualityGovernor governor{QualityMode::Auto};
  double now = 100;
  std::vector<Change> changes;
  int holdAsked = 0;

  Sim() { governor.SetWindowSize(1170, 2532); }

  void Run(const Device& d, double seconds, const std::function<bool()>& hold = {}) {
    const double end = now + seconds;
    const std::function<bool()> counted = [&] {
      ++holdAsked;
      return hold && hold();
    };
    while (now < end) {
      const double dt = d.Frame(governor.setting());
      now += dt;
      if (governor.OnFrame(dt, now, counted)) changes.push_back({now, governor.setting()});
    }
  }
};

TEST(RenderQualityTest, FixedModesNeverChange) {
  for (QualityMode mode : {QualityMode::High, QualityMode::Low}) {
    Sim sim;
    sim.governor.SetMode(mode);
    Device slow;
    slow.scene = 0.2;
    sim.Run(slow, 20);
    Device fast;
    fast.paced = false;
    fast.scene = fast.fixed = 0.0005;
    sim.Run(fast, 20);
    EXPECT_TRUE(sim.changes.empty()) << engine::QualityModeName(mode);
    const QualitySetting& q = sim.governor.setting();
    if (mode == QualityMode::High) {
      EXPECT_EQ(q, (QualitySetting{1.0f, true, ShadowDetail::Full}));
    } else {
      EXPECT_FALSE(q.smoothEdges);
      EXPECT_EQ(q.shadows, ShadowDetail::Simple);
      EXPECT_LT(q.scale, 0.5f);
    }
  }
}

TEST(RenderQualityTest, ADeviceThatKeepsUpStaysAtTheBest) {
  Sim sim;
  Device d;
  d.scene = 0.004;  // 13 ms at the best: every refresh
  sim.Run(d, 30);
  EXPECT_TRUE(sim.changes.empty());
  // A hitch now and then (a level being built) is not a slow device.
  Sim hitchy;
  double t = 0;
  for (int i = 0; i < 1800; ++i) {
    const double dt = i % 90 == 0 ? 0.25 : kRefresh;
    t += dt;
    EXPECT_FALSE(hitchy.governor.OnFrame(dt, 100 + t)) << "frame " << i;
  }
}

TEST(RenderQualityTest, ASlowDeviceStepsDownInOrderAtMostOnceASecond) {
  Sim sim;
  Device d;
  d.fixed = 0.015;
  d.scene = 0.060;  // 90 ms at the best, 26 ms at the cheapest
  d.smoothing = 0.008;
  d.shadows = 0.012;
  sim.Run(d, 30);
  ASSERT_FALSE(sim.changes.empty());
  // The first step goes most of the way at once: the scene's cost goes with its pixels.
  EXPECT_LE(sim.changes.front().setting.scale, 0.6f);
  EXPECT_LT(sim.changes.front().at - 100, 1.5);
  QualityGovernor cheapest(QualityMode::Low);
  cheapest.SetWindowSize(1170, 2532);
  const float least = cheapest.setting().scale;
  QualitySetting was{1.0f, true, ShadowDetail::Full};
  double last = 100;
  for (const Change& c : sim.changes) {
    EXPECT_GE(c.at - last, 1.0) << "two changes within a second";
    last = c.at;
    // Scale first, then smoothing, then shadows: nothing comes back while a later one goes.
    EXPECT_LE(c.setting.scale, was.scale);
    if (!c.setting.smoothEdges) {
      EXPECT_FLOAT_EQ(c.setting.scale, least);
    }
    if (was.scale > c.setting.scale) {
      EXPECT_TRUE(c.setting.smoothEdges);
    }
    if (c.setting.shadows == ShadowDetail::Simple) {
      EXPECT_FALSE(c.setting.smoothEdges);
    }
    was = c.setting;
  }
  // This device does not keep up even at the cheapest: that is where it ends, for good.
  EXPECT_EQ(sim.governor.step(), sim.governor.steps() - 1);
  EXPECT_LT(sim.changes.back().at - 100, 8);
}

TEST(RenderQualityTest, RoomStepsBackUpOneAtATime) {
  Sim sim;
  Device slow;
  slow.scene = 0.060;
  slow.paced = false;
  sim.Run(slow, 10);
  ASSERT_GT(sim.governor.step(), 2);
  // The device gets its speed back (the other tab closed): unpaced frames show the room.
  Device fast;
  fast.paced = false;
  fast.fixed = 0.001;
  fast.scene = 0.004;
  sim.changes.clear();
  const int from = sim.governor.step();
  sim.Run(fast, 30);
  EXPECT_EQ(sim.governor.step(), 0);
  EXPECT_EQ(static_cast<int>(sim.changes.size()), from);
  for (size_t i = 1; i < sim.changes.size(); ++i)
    EXPECT_GE(sim.changes[i].at - sim.changes[i - 1].at, 1.0);
}

TEST(RenderQualityTest, PacedFramesTryTheStepAboveAndBackOffWhenItFails) {
  // 60 a second at scale 0.6 and below, 30 above it: the screen's pacing hides the room.
  Sim sim;
  Device d;
  d.fixed = 0.002;
  d.scene = 0.030;
  d.smoothing = 0.001;
  d.shadows = 0.001;
  sim.Run(d, 120);
  ASSERT_GE(sim.changes.size(), 4u);
  // Once the governor has found the step that holds, every try is at the one above it, and
  // each one that fails comes back to where it was.
  size_t found = 0;
  while (found < sim.changes.size() && sim.changes[found].setting.scale != 0.6f) ++found;
  std::vector<double> triesUp;
  for (size_t i = found + 1; i < sim.changes.size(); ++i) {
    if (sim.changes[i].setting.scale > sim.changes[i - 1].setting.scale) {
      EXPECT_FLOAT_EQ(sim.changes[i].setting.scale, 0.72f);
      triesUp.push_back(sim.changes[i].at);
    } else {
      EXPECT_FLOAT_EQ(sim.changes[i].setting.scale, 0.6f);
    }
  }
  ASSERT_GE(triesUp.size(), 3u);
  // Each failed try waits twice as long before the next (3, 6, 12, ... seconds).
  for (size_t i = 2; i < triesUp.size(); ++i)
    EXPECT_GT(triesUp[i] - triesUp[i - 1], 1.6 * (triesUp[i - 1] - triesUp[i - 2]) - 1.5);
  // Most of the time is spent where the device holds the refresh.
  EXPECT_LE(sim.governor.setting().scale, 0.6f);
}

TEST(RenderQualityTest, AStepUpThatShowedRoomButDoesNotHoldBacksOff) {
  // Unpaced, with room at the cheapest step and over the budget at the one above it: without
  // backing off, the setting would flip every second.
  Sim sim;
  sim.governor.SetWindowSize(540, 960);
  sim.governor.SetMode(QualityMode::Low);
  const int cheapest = sim.governor.step();
  sim.governor.SetMode(QualityMode::Auto);
  // Auto starts at the best: a slow device walks it down first.
  Device slow;
  slow.paced = false;
  slow.fixed = 0.02;
  sim.Run(slow, 10);
  ASSERT_EQ(sim.governor.step(), cheapest);
  Device lull;
  lull.paced = false;
  lull.fixed = 0.001;
  lull.scene = 0.004;
  lull.smoothing = 0.0;
  lull.shadows = 0.018;  // 9 ms a frame at the cheapest (room), 21 ms with the full shadows
  sim.changes.clear();
  sim.Run(lull, 60);
  EXPECT_LE(sim.changes.size(), 12u);
  EXPECT_GE(sim.changes.size(), 2u) << "it did try";
  EXPECT_EQ(sim.governor.step(), cheapest);
}

TEST(RenderQualityTest, NoStepWhileSomethingIsInFlight) {
  Sim sim;
  Device d;
  d.scene = 0.060;
  bool flying = true;
  sim.Run(d, 10, [&] { return flying; });
  EXPECT_TRUE(sim.changes.empty());
  // The question is put a few times a second, not every frame.
  EXPECT_LT(sim.holdAsked, 45);
  flying = false;
  sim.Run(d, 0.9, [&] { return flying; });
  EXPECT_EQ(sim.changes.size(), 1u);
}

TEST(RenderQualityTest, TheWindowBoundsTheSmallestScale) {
  struct Case {
    int width, height;
    float least;
  };
  for (const Case& c : {Case{1170, 2532, 0.35f}, Case{780, 1688, 0.5f}, Case{540, 960, 0.72f},
                        Case{300, 400, 1.0f}}) {
    QualityGovernor g(QualityMode::Low);
    g.SetWindowSize(c.width, c.height);
    EXPECT_FLOAT_EQ(g.setting().scale, c.least) << c.width << "x" << c.height;
    EXPECT_GE(g.setting().scale * static_cast<float>(std::min(c.width, c.height)),
              std::min(static_cast<float>(QualityGovernor::kMinScenePixels),
                       static_cast<float>(std::min(c.width, c.height))));
  }
  // A window that grows keeps the setting it had where the ladder still has it.
  QualityGovernor g(QualityMode::Auto);
  g.SetWindowSize(540, 960);
  Device d;
  d.scene = 0.030;
  double now = 0;
  while (g.setting().scale == 1.0f && now < 5) {
    const double dt = d.Frame(g.setting());
    now += dt;
    g.OnFrame(dt, now);
  }
  const float scale = g.setting().scale;
  ASSERT_LT(scale, 1.0f);
  g.SetWindowSize(1170, 2532);
  EXPECT_FLOAT_EQ(g.setting().scale, scale);
}

TEST(RenderQualityTest, ModesByName) {
  EXPECT_EQ(engine::ParseQualityMode("auto"), QualityMode::Auto);
  EXPECT_EQ(engine::ParseQualityMode("high"), QualityMode::High);
  EXPECT_EQ(engine::ParseQualityMode("low"), QualityMode::Low);
  for (const char* bad : {"", "Auto", "medium", "high "})
    EXPECT_FALSE(engine::ParseQualityMode(bad).has_value()) << "'" << bad << "'";
}

}  // namespace
