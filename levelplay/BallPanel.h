#pragma once
#include <string>
#include <vector>

#include "foundation/ZintBehaviour.h"
#include "levelplay/LevelTable.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Template.h"

namespace engine {
class GridLayoutGroup;
}
class MarketManager;

// The row of spawner buttons along the bottom of the level screen, one per ball kind, each with
// a small copy of its ball in the chosen skin.
class BallPanel : public ZintBehaviour {
 public:
  int32_t number = 0;
  engine::TemplateRef ballSpawnerTemplate;
  std::vector<engine::Ref<engine::GameObject>> ballObjects;
  std::vector<std::string> ballKeys;
  // The scale of each icon's ball, as its template has it.
  std::vector<engine::Vector3> ballScales;
  float maxScale = 0;
  bool isRegister = false;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("_gridLayoutGroup", &BallPanel::_gridLayoutGroup);
    f.Field("ballSpawnerTemplate", &BallPanel::ballSpawnerTemplate);
  }

  void AddBallButton(const LevelTable::BallItem& ballItem, int index);
  void CalculatePosition(int number);
  void OnSkinChange();
  void Clean();
  void CleanSoawner();

  engine::GridLayoutGroup* GridLayout() const { return _gridLayoutGroup.Get(); }
  bool WantsFrameUpdates() const override { return false; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::GridLayoutGroup> _gridLayoutGroup;
  engine::Ref<MarketManager> market_;
};
