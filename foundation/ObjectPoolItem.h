#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Fields.h"
#include "platform/Template.h"

namespace ZintGames {

// One kind of copy a pool keeps: the template the copies are made of, how many to make when
// the pool fills, the key they carry and whether a request may make one more.
struct ObjectPoolItem {
  // Copies a pool makes of one record when it fills; all of them are made at once.
  static constexpr int32_t kMaxAmount = 1000;

  engine::TemplateRef ObjectToPool;
  int32_t AmountToPool = 0;
  std::string Key;
  bool ShouldExpand = false;

  template <class F>
  static void Fields(F& f) {
    f.Field("ObjectToPool", &ObjectPoolItem::ObjectToPool);
    f.Field("AmountToPool", &ObjectPoolItem::AmountToPool);
    f.Field("Key", &ObjectPoolItem::Key);
    f.Field("ShouldExpand", &ObjectPoolItem::ShouldExpand);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  // Refuses a count of copies below 0 or above kMaxAmount.
  void CheckData(engine::ReadContext& ctx) const;

  // The full class name of the template's pooled component ("Ball"), which files the copies in
  // the pool; empty when there is no template or it carries no pooled component.
  std::string TypeName() const;
  // "Ball0 (Ball)Key: Ball0"; the record type's own name when no template is set.
  std::string ToString() const;
};

// Keys are compared without the white space around them.
std::string TrimKey(std::string_view key);

}  // namespace ZintGames
