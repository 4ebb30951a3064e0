#pragma once
#include <vector>

#include "levelplay/LevelTable.h"
#include "platform/AssetRef.h"
#include "platform/Fields.h"

// An ordered list of levels (data/levellists/NAME.json): the start list played once, or the
// loop list played in rotation after it. An empty list is refused at load.
class SpawnLevelTable {
 public:
  std::vector<engine::AssetRef<LevelTable>> LevelTables;

  // Entry `index`; null outside the list.
  const LevelTable* GetLevelTable(int index) const;
  int GetLevelCount() const { return static_cast<int>(LevelTables.size()); }

  template <class F>
  static void Fields(F& f) {
    f.Field("LevelTables", &SpawnLevelTable::LevelTables);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  void CheckData(engine::ReadContext& ctx) const;
};
