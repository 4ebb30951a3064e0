/*
 * Runs fill and fade tweens on elements of a real canvas, with the clock moved by hand in frames
 * of 1/60 s. Each test starts a tween, steps part of its time or past its end, then reads the
 * element's value back. Completion callbacks set a local flag, which tells a tween that finished
 * from one that was killed.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"
#include "tests/ui/UiWorld.h"

namespace {

using namespace engine;

class UiTweensTest : public ui_testing::UiWorld {};

// The win check's bar: from its current amount to full over one second, linear.
TEST_F(UiTweensTest, FillAmountRunsToItsEndAndCompletes) {
  Image& fill = MakeBox("Fill", MakeCanvas().transform(), {0, 0}, {600, 50})
                    .gameObject()
                    .AddComponent<Image>();
  fill.SetType(ImageType::Filled);
  fill.SetFillAmount(0.2f);
  bool done = false;
  auto t = DOFillAmount(fill, 1, 1);
  t->OnComplete([&] { done = true; });
  Step(30, 1.0f / 60);
  // 30 frames are half of the one second, so 0.2 + 0.8 * 0.5 = 0.6; one frame moves the fill by
  // about 0.013, which the tolerance covers.
  EXPECT_NEAR(fill.fillAmount(), 0.2f + 0.8f * 0.5f, 0.02f);
  // One frame more than the second needs, so rounding in the summed frame times cannot leave the
  // tween short.
  Step(31, 1.0f / 60);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 1);
  EXPECT_TRUE(done);
}

TEST_F(UiTweensTest, KillingStopsTheFillWhereItIs) {
  Image& fill = MakeBox("Fill", MakeCanvas().transform(), {0, 0}, {600, 50})
                    .gameObject()
                    .AddComponent<Image>();
  fill.SetFillAmount(0);
  bool done = false;
  auto t = DOFillAmount(fill, 1, 1);
  t->OnComplete([&] { done = true; });
  Step(30, 1.0f / 60);
  t->Kill();
  const float at = fill.fillAmount();
  // A tween still alive would reach 1 within this second and set the flag.
  Step(60, 1.0f / 60);
  EXPECT_FLOAT_EQ(fill.fillAmount(), at);
  EXPECT_FALSE(done);
}

TEST_F(UiTweensTest, FadesKeepTheColourAndDieWithTheirElement) {
  Canvas& c = MakeCanvas();
  Image& dim = MakeBox("Dim", c.transform(), {0, 0}, {100, 100}).gameObject().AddComponent<Image>();
  dim.SetColor({0.1f, 0.2f, 0.3f, 0});
  CanvasGroup& group = dim.gameObject().AddComponent<CanvasGroup>();
  DOFade(dim, 0.6f, 0.2f);
  DOFade(group, 0, 0.2f);
  // 15 frames are 0.25 s, past the end of both 0.2 s fades.
  Step(15, 1.0f / 60);
  EXPECT_NEAR(dim.color().w, 0.6f, 1e-5);
  EXPECT_EQ(Vector3(dim.color()), Vector3(0.1f, 0.2f, 0.3f));
  EXPECT_FLOAT_EQ(group.alpha(), 0);

  auto t = DOFade(dim, 0, 1);
  engine->DestroyImmediate(dim.gameObject());
  Step(5, 1.0f / 60);  // the tween's target is gone: it must stop, not touch freed memory
  EXPECT_FALSE(t->IsActive());
}

}  // namespace
