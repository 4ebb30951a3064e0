#include "foundation/ObjectPooler.h"

namespace ZintGames {

void ObjectPooler::CleanPooler() {
  ObjectPooler* pool = Instance();
  if (!pool) return;
  const CopyList copies = pool->PoolableObjects;  // hand-back hooks may reach the pool
  for (const auto& ref : copies) {
    // Also the copies never lent, so every copy's CleanUp runs.
    if (ref) ref->Deactivate();
    if (ref) engine::DestroyImmediate(ref->gameObject());
  }
  pool->PoolableObjects.clear();
  pool->ItemsToPool.clear();
  pool->PoolDictionary.clear();
}

}  // namespace ZintGames
