#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AssetRef.h"
#include "platform/Fields.h"
#include "platform/Template.h"

// One level as authored: the pod to build, the ball kinds with their counts in spawner-button
// order, and the limit line. Read from data/levels/NAME.json; refused at load when it could
// not be played (no pod, no ball kinds, a kind without a ball template, or a count that is
// negative or above kMaxBallAmount).
class LevelTable {
 public:
  static constexpr int32_t kMaxBallAmount = 200;

  struct BallItem {
    // A ball template; its Ball component's Key names the kind ("Ball0" to "Ball3").
    engine::TemplateRef ball;
    int32_t amount = 0;

    // The Key written on the ball template's Ball component; empty when there is none.
    std::string Key() const;

    template <class F>
    static void Fields(F& f) {
      f.Field("ball", &BallItem::ball);
      f.Field("amount", &BallItem::amount);
    }
  };

  struct LineData {
    float Position = 0;
    float PositionX = 0;
    float Size = 0;
    // 0 or less: the line's default repeat is used.
    float UvScale = 0;

    template <class F>
    static void Fields(F& f) {
      f.Field("Position", &LineData::Position);
      f.Field("PositionX", &LineData::PositionX);
      f.Field("Size", &LineData::Size);
      f.Field("UvScale", &LineData::UvScale);
    }
  };

  // A Pod template.
  engine::TemplateRef pod;
  std::vector<BallItem> listBallItems;
  LineData lineData;

  int GetBallItemsNumber() const { return static_cast<int>(listBallItems.size()); }

  template <class F>
  static void Fields(F& f) {
    f.Field("pod", &LevelTable::pod);
    f.Field("listBallItems", &LevelTable::listBallItems);
    f.Field("lineData", &LevelTable::lineData);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  // Refuses a table that cannot be played, naming the entry at fault.
  void CheckData(engine::ReadContext& ctx) const;
};

// The Key of the Ball component a template (or a template it is based on) carries; empty when
// it carries none.
std::string BallKeyOfTemplate(const engine::Template& ballTemplate);
