/*
 * Holds the process-wide table of class facts and the counter that numbers the types searched for.
 */
#include "platform/ComponentType.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
struct FactsTable {
  std::mutex mutex;
  // Held by pointer so that a rehash never moves the facts, whose addresses components and indexes
  // keep.
  std::unordered_map<std::type_index, std::unique_ptr<TypeFacts>> byType;
  std::atomic<int> nextSlot{0};
};
FactsTable& Table() {
  static FactsTable table;
  return table;
}
}  // namespace

TypeFacts& TypeFacts::Of(const std::type_info& type) {
  FactsTable& t = Table();
  std::lock_guard lock(t.mutex);
  std::unique_ptr<TypeFacts>& facts = t.byType[std::type_index(type)];
  if (!facts) facts = std::make_unique<TypeFacts>();
  return *facts;
}

int TypeFacts::NextSlot() {
  return Table().nextSlot.fetch_add(1);
}

}  // namespace engine
