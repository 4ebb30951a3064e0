#pragma once
#include <vector>

#include "platform/AssetRef.h"
#include "platform/Fields.h"
#include "platform/Math.h"

// The palette every level draws its colours from (data/palettes/NAME.json): a background colour
// and a group of ball colours, one per ball kind. Refused at load without a background colour,
// without a colour group, or with a group of fewer than four colours.
class Enviroment {
 public:
  // Colours indexed by ball kind: entry 0 colours "Ball0", entry 1 "Ball1", and so on.
  struct BallColorGroup {
    std::vector<engine::Color> ballColors;

    // Entry `index`; opaque white outside the group.
    engine::Color GetColor(int index) const;

    template <class F>
    static void Fields(F& f) {
      f.Field("ballColors", &BallColorGroup::ballColors);
    }
  };

  std::vector<engine::Color> cameraColors;
  std::vector<BallColorGroup> ballColorGroups;

  // Uniformly random picks with the engine's shared generator.
  engine::Color GetRandomCameraColor() const;
  BallColorGroup GetRandomBallColorGroup() const;

  template <class F>
  static void Fields(F& f) {
    f.Field("cameraColors", &Enviroment::cameraColors);
    f.Field("ballColorGroups", &Enviroment::ballColorGroups);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  void CheckData(engine::ReadContext& ctx) const;

  // Ball kinds a level can use, so the colours every group must give.
  static constexpr int kBallKinds = 4;
};
