/*
 * Draws random background colours and ball colour groups from the palette, with white or an empty
 * group when there is nothing to draw from, and reports palettes too small for the ball kinds.
 */
#include "levelplay/Enviroment.h"

#include "platform/FieldReader.h"
#include "platform/Random.h"

engine::Color Enviroment::BallColorGroup::GetColor(int index) const {
  if (index < 0 || index >= static_cast<int>(ballColors.size())) return engine::Colors::White;
  return ballColors[static_cast<size_t>(index)];
}

engine::Color Enviroment::GetRandomCameraColor() const {
  if (cameraColors.empty()) return engine::Colors::White;
  // The pick is used as an index without a check, so it relies on Range leaving out its upper
  // bound.
  const int i = engine::Random::Range(0, static_cast<int>(cameraColors.size()));
  return cameraColors[static_cast<size_t>(i)];
}

Enviroment::BallColorGroup Enviroment::GetRandomBallColorGroup() const {
  // An empty group still works for callers, as its GetColor answers white for every index.
  if (ballColorGroups.empty()) return {};
  const int i = engine::Random::Range(0, static_cast<int>(ballColorGroups.size()));
  return ballColorGroups[static_cast<size_t>(i)];
}

void Enviroment::CheckData(engine::ReadContext& ctx) const {
  if (cameraColors.empty()) {
    engine::FieldScope scope(ctx, "cameraColors");
    ctx.Fail("the palette has no background colours");
  }
  engine::FieldScope groups(ctx, "ballColorGroups");
  if (ballColorGroups.empty()) ctx.Fail("the palette has no ball colour groups");
  for (size_t i = 0; i < ballColorGroups.size(); ++i) {
    const auto& colors = ballColorGroups[i].ballColors;
    // Extra colours are fine: with four kinds, a group of five passes and a group of three is
    // reported.
    if (static_cast<int>(colors.size()) >= kBallKinds) continue;
    // The nested scopes place the error at the exact entry, such as ballColors of group [2].
    engine::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
    engine::FieldScope field(ctx, "ballColors");
    ctx.Fail("the group has " + std::to_string(colors.size()) + " colours; every group needs " +
             std::to_string(kBallKinds) + ", one per ball kind");
  }
}
