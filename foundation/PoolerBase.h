#pragma once
#include <map>
#include <string>
#include <vector>

#include "foundation/MonoSingleton.h"
#include "foundation/ObjectPoolItem.h"
#include "foundation/PoolableObject.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Objects.h"
#include "platform/Ref.h"
#include "platform/Template.h"
#include "platform/Transform.h"

namespace ZintGames {

// What the ball pool and the effect pool share: their records, their copies filed by class,
// and the rules for lending and taking back. `Self` is the concrete pool, its own singleton.
template <class Self>
class PoolerBase : public MonoSingleton<Self> {
 public:
  using CopyList = std::vector<engine::Ref<PoolableObject>>;

  std::vector<ObjectPoolItem> ItemsToPool;
  // Per class name, the copies of that class in the order they were made.
  std::map<std::string, CopyList> PoolDictionary;
  // Every copy made, in order.
  CopyList PoolableObjects;

  template <class F>
  static void Fields(F& f) {
    MonoSingleton<Self>::Fields(f);
    f.Field("ItemsToPool", &PoolerBase::ItemsToPool);
  }

  void AddPoolItem(ObjectPoolItem item) { ItemsToPool.push_back(std::move(item)); }

  // A free copy of the class with the key (any key when empty), or a new one when the
  // class's first fitting record may grow; null otherwise. The copy comes back inactive and
  // stays free until the caller activates it.
  PoolableObject* GetPooledObject(const std::string& typeName, const std::string& key = "") {
    const std::string wanted = TrimKey(key);
    CopyList* list = GetList(typeName);
    if (!list) return nullptr;
    for (const auto& ref : *list) {
      PoolableObject* copy = ref.Get();
      if (!copy) continue;  // destroyed by someone else: never lent again
      if (!copy->gameObject().activeInHierarchy() && (wanted.empty() || copy->Key() == wanted)) {
        return copy;
      }
    }
    // Growth compares the record's key as written, so a record whose key has spaces around
    // it never grows for the trimmed key its copies carry.
    for (const ObjectPoolItem& item : ItemsToPool) {
      if (item.TypeName() != typeName || (!wanted.empty() && item.Key != wanted)) continue;
      if (!item.ShouldExpand) return nullptr;
      const ObjectPoolItem record = item;  // making a copy may add records
      return SpawnObject(record);
    }
    return nullptr;
  }

  template <class T>
  T* GetPooledObject(const std::string& key = "") {
    const std::string name = PoolableObject::FullNameOf(typeid(T));
    PoolableObject* copy = GetPooledObject(name, key);
    T* typed = copy ? copy->template GetComponent<T>() : nullptr;
    if (!typed) {
      engine::Log::Error("Component: " + name + " does not exist in PooledObject.");
      if (copy) copy->Deactivate();
    }
    return typed;
  }

  // Hands every copy back and gathers them under the pool.
  static void CallAllPooledObjects(bool worldPosStays) {
    Self* pool = Self::Instance();
    if (!pool) return;
    const CopyList copies = pool->PoolableObjects;  // hand-back hooks may lend or add copies
    for (const auto& ref : copies) {
      if (ref && ref->gameObject().activeSelf()) ref->Deactivate();
      if (ref) ref->transform().SetParent(&pool->transform(), worldPosStays);
    }
  }

 protected:
  // Files a fresh set of copies for every record; copies already made stay where they are.
  void Fill() {
    PoolDictionary.clear();
    for (size_t i = 0; i < ItemsToPool.size(); ++i) {
      const ObjectPoolItem record = ItemsToPool[i];
      const std::string type = record.TypeName();
      if (type.empty()) {
        engine::Log::Error(Where(i) + (record.ObjectToPool
                                           ? " has no pooled component in template '" +
                                                 record.ObjectToPool.name() + "'"
                                           : " has no template"));
        continue;
      }
      PoolDictionary.try_emplace(type);
      for (int32_t n = 0; n < record.AmountToPool; ++n) {
        if (!SpawnObject(record)) break;
      }
    }
  }

 private:
  CopyList* GetList(const std::string& type) {
    auto it = PoolDictionary.find(type);
    return it == PoolDictionary.end() ? nullptr : &it->second;
  }

  PoolableObject* SpawnObject(const ObjectPoolItem& item) {
    if (!item.ObjectToPool) return nullptr;
    const std::string type = item.TypeName();
    engine::Ref<engine::GameObject> made(
        &engine::Instantiate(*item.ObjectToPool, &this->transform()));
    if (!made) return nullptr;
    // Switched off directly: a copy that was never lent has nothing to clean up.
    made->SetActive(false);
    PoolableObject* copy = made ? made->template GetComponent<PoolableObject>() : nullptr;
    if (!copy) {
      if (made) engine::DestroyImmediate(*made);
      engine::Log::Error(this->TypeName() + ": template '" + item.ObjectToPool.name() +
                         "' has no pooled component");
      return nullptr;
    }
    copy->SetKey(TrimKey(item.Key));
    PoolDictionary[type].emplace_back(copy);
    PoolableObjects.emplace_back(copy);
    return copy;
  }

  std::string Where(size_t index) const {
    return this->TypeName() + ": ItemsToPool[" + std::to_string(index) + "]";
  }
};

}  // namespace ZintGames
