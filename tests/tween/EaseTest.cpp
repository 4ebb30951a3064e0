/*
 * Checks the easing curves and the names they are looked up by. One suite runs over every kind and
 * holds it to exact end values, a bounded range and a name that finds it again; a second compares
 * chosen points with values from the curves' formulas. The remaining tests cover lookup by name,
 * which yields nothing or throws for an unknown one, and reading an ease from JSON, where an error
 * must lead back to the file and field.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/DataError.h"
#include "platform/FieldReader.h"
#include "platform/Fields.h"
#include "platform/tween/EaseType.h"

namespace {

using engine::EaseType;

// Taken from the name table, so a newly named kind is tested without a change here. The casts from
// index to EaseType rely on the values running from 0 without gaps.
constexpr size_t kEaseCount = engine::EnumNames<EaseType>::names.size();

class EveryEase : public ::testing::TestWithParam<size_t> {};

TEST_P(EveryEase, StartsAtZeroEndsAtOneAndStaysNearTheRange) {
  const auto ease = static_cast<EaseType>(GetParam());
  // Equality is exact on purpose: the OutExpo formula 1 - 2^(-10t) gives only 1 - 1/1024 at t = 1,
  // so such a curve has to be pinned to its end value.
  EXPECT_EQ(engine::Evaluate(ease, 0.0f), 0.0f) << engine::EaseName(ease);
  EXPECT_EQ(engine::Evaluate(ease, 1.0f), 1.0f) << engine::EaseName(ease);
  // Progress outside 0..1 is clamped.
  EXPECT_EQ(engine::Evaluate(ease, -0.5f), 0.0f);
  EXPECT_EQ(engine::Evaluate(ease, 1.5f), 1.0f);
  for (int i = 1; i < 100; ++i) {
    const float v = engine::Evaluate(ease, i / 100.0f);
    EXPECT_TRUE(std::isfinite(v));
    // Back overshoots by about a tenth, Elastic by under two fifths; nothing flies off.
    EXPECT_GT(v, -0.4f) << engine::EaseName(ease) << " at " << i;
    EXPECT_LT(v, 1.4f) << engine::EaseName(ease) << " at " << i;
  }
  // Near the ends the curve is near its end values: no jump at 0 or 1.
  EXPECT_NEAR(engine::Evaluate(ease, 1e-4f), 0.0f, 0.02f) << engine::EaseName(ease);
  // The margin leaves room for curves that are steepest at an end: OutCirc at 1e-4 is already
  // sqrt(2e-4), about 0.014.
  EXPECT_NEAR(engine::Evaluate(ease, 1 - 1e-4f), 1.0f, 0.02f) << engine::EaseName(ease);
}

TEST_P(EveryEase, IsFoundByBothSpellings) {
  const auto ease = static_cast<EaseType>(GetParam());
  const std::string plain = engine::EaseName(ease);
  EXPECT_EQ(engine::FindEase(plain), ease);
  EXPECT_EQ(engine::FindEase("ease" + plain), ease);
}

INSTANTIATE_TEST_SUITE_P(Eases, EveryEase, ::testing::Range<size_t>(0, kEaseCount),
                         [](const auto& info) {
                           // The ease's name becomes the case name, so it must be unique and hold
                           // only characters a test name allows.
                           return std::string(engine::EaseName(static_cast<EaseType>(info.param)));
                         });

// One known point of a curve: its value at progress `t`.
struct Midpoint {
  EaseType ease;
  float t;
  float expected;
};

class EaseMidpoints : public ::testing::TestWithParam<Midpoint> {};

TEST_P(EaseMidpoints, MatchTheStandardCurves) {
  const Midpoint& m = GetParam();
  EXPECT_NEAR(engine::Evaluate(m.ease, m.t), m.expected, 1e-4f)
      << engine::EaseName(m.ease) << " at " << m.t;
}

// Each value follows from the curve's formula: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and
// OutQuint at 0.5 is 1 - 0.5^5 = 0.96875. Cases are named by ease alone, so a second row for the
// same ease would clash with the first.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseMidpoints,
    ::testing::Values(
        Midpoint{EaseType::Linear, 0.3f, 0.3f}, Midpoint{EaseType::InQuad, 0.5f, 0.25f},
        Midpoint{EaseType::OutQuad, 0.5f, 0.75f}, Midpoint{EaseType::InOutQuad, 0.25f, 0.125f},
        Midpoint{EaseType::InCubic, 0.5f, 0.125f}, Midpoint{EaseType::OutCubic, 0.5f, 0.875f},
        Midpoint{EaseType::InQuart, 0.5f, 0.0625f}, Midpoint{EaseType::OutQuint, 0.5f, 0.96875f},
        Midpoint{EaseType::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        Midpoint{EaseType::OutSine, 0.5f, std::sqrt(0.5f)},
        Midpoint{EaseType::InOutSine, 0.5f, 0.5f}, Midpoint{EaseType::OutExpo, 0.5f, 1 - 1 / 32.0f},
        Midpoint{EaseType::InExpo, 0.5f, 1 / 32.0f},
        Midpoint{EaseType::InOutExpo, 0.25f, 1 / 64.0f},
        Midpoint{EaseType::OutCirc, 0.5f, std::sqrt(0.75f)},
        // The standard back overshoot of 1.70158 peaks ten per cent past 1.
        Midpoint{EaseType::OutBack, 0.5f, 1.0876975f},
        Midpoint{EaseType::InBack, 0.5f, -0.0876975f}, Midpoint{EaseType::InOutBack, 0.5f, 0.5f},
        Midpoint{EaseType::OutElastic, 0.1f, 1.25f}, Midpoint{EaseType::OutBounce, 0.5f, 0.765625f},
        Midpoint{EaseType::InBounce, 0.5f, 0.234375f}, Midpoint{EaseType::InOutBounce, 0.5f, 0.5f}),
    [](const auto& info) { return std::string(engine::EaseName(info.param.ease)); });

TEST(EaseNames, AcceptTheSpellingsTheGameUses) {
  EXPECT_EQ(engine::FindEase("easeOutBack"), EaseType::OutBack);
  EXPECT_EQ(engine::FindEase("easeOutSine"), EaseType::OutSine);
  EXPECT_EQ(engine::FindEase("easeInOutBack"), EaseType::InOutBack);
  EXPECT_EQ(engine::FindEase("easeOutElastic"), EaseType::OutElastic);
  EXPECT_EQ(engine::FindEase("easeOutExpo"), EaseType::OutExpo);
  EXPECT_EQ(engine::FindEase("linear"), EaseType::Linear);
  EXPECT_EQ(engine::FindEase("OutSine"), EaseType::OutSine);
  // All lower case: the lookup ignores case as well as the prefix.
  EXPECT_EQ(engine::FindEase("easeoutsine"), EaseType::OutSine);
}

TEST(EaseNames, UnknownNamesAreRefusedClearly) {
  EXPECT_EQ(engine::FindEase("easeOutWobble"), std::nullopt);
  EXPECT_EQ(engine::FindEase(""), std::nullopt);
  // The prefix alone names no kind and must not fall back to the first one.
  EXPECT_EQ(engine::FindEase("ease"), std::nullopt);
  try {
    engine::EaseFromName("easeOutWobble");
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("easeOutWobble"));
    // "OutBack" is not part of the name asked for, so finding it shows that the message offers
    // known names.
    EXPECT_THAT(e.what(), ::testing::HasSubstr("OutBack"));
  }
}

TEST(EaseNames, TheFirstKindIsLinear) {
  // A field that a data file leaves out keeps the first kind.
  EXPECT_EQ(EaseType{}, EaseType::Linear);
}

TEST(EaseCodec, ReadsEitherSpellingAndNamesABadOne) {
  engine::ReadContext ctx;
  ctx.file = "templates/Popup.json";
  ctx.objectPath = "Popup";
  EaseType ease = EaseType::Linear;
  engine::ReadValue(engine::Json("easeOutBack"), ease, ctx);
  EXPECT_EQ(ease, EaseType::OutBack);
  engine::ReadValue(engine::Json("InOutSine"), ease, ctx);
  EXPECT_EQ(ease, EaseType::InOutSine);

  // The scope adds the field's name to the context, and the error below must repeat it.
  engine::FieldScope scope(ctx, "scaleInEase");
  try {
    engine::ReadValue(engine::Json("easeSideways"), ease, ctx);
    FAIL() << "expected a data error";
  } catch (const engine::DataError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("templates/Popup.json"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("scaleInEase"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("easeSideways"));
  }
  // A number is refused even though it could be taken for an index of the enum.
  EXPECT_THROW(engine::ReadValue(engine::Json(3), ease, ctx), engine::DataError);
}

}  // namespace
