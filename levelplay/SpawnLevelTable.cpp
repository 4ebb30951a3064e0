/*
 * Looks up levels by index with a range check, and reports an empty list or an unset entry while
 * the data is read, naming the entry's position, such as [2].
 */
#include "levelplay/SpawnLevelTable.h"

#include "platform/FieldReader.h"

const LevelTable* SpawnLevelTable::GetLevelTable(int index) const {
  if (index < 0 || index >= GetLevelCount()) return nullptr;
  return LevelTables[static_cast<size_t>(index)].get();
}

void SpawnLevelTable::CheckData(engine::ReadContext& ctx) const {
  engine::FieldScope scope(ctx, "LevelTables");
  if (LevelTables.empty()) ctx.Fail("the level list is empty");
  for (size_t i = 0; i < LevelTables.size(); ++i) {
    if (!LevelTables[i]) {
      engine::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
      ctx.Fail("the entry names no level");
    }
  }
}
