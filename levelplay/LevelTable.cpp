#include "levelplay/LevelTable.h"

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

namespace {

// Whether the object of a template (or a template it builds on) carries a component of `type`;
// `found` receives that component's JSON when it does.
bool FindComponent(const engine::Template& tmpl, const std::string& type,
                   const engine::Json** found, int depth = 0) {
  const engine::Json& node = tmpl.json();
  if (!node.is_object()) return false;
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
    for (const engine::Json& c : *comps) {
      if (!c.is_object()) continue;
      // A "type" that is no string names no type; the scene builder reports it as such.
      auto t = c.find("type");
      if (t != c.end() && t->is_string() && t->get_ref<const std::string&>() == type) {
        if (found) *found = &c;
        return true;
      }
    }
  }
  // A template based on another one inherits its components; the depth guards a cycle.
  if (auto base = node.find("template"); base != node.end() && base->is_string() && depth < 8) {
    if (auto t = engine::CurrentAssets().FindTemplate(base->get<std::string>())) {
      return FindComponent(*t, type, found, depth + 1);
    }
  }
  return false;
}

}  // namespace

std::string BallKeyOfTemplate(const engine::Template& ballTemplate) {
  const engine::Json* ball = nullptr;
  if (!FindComponent(ballTemplate, "Ball", &ball)) return {};
  auto key = ball->find("Key");
  // A Key that is missing or not a string gives the same empty result as a template without a Ball
  // component.
  return key != ball->end() && key->is_string() ? key->get<std::string>() : std::string();
}

std::string LevelTable::BallItem::Key() const {
  return ball ? BallKeyOfTemplate(*ball) : "";
}

void LevelTable::CheckData(engine::ReadContext& ctx) const {
  if (!pod) {
    engine::FieldScope scope(ctx, "pod");
    ctx.Fail("the level has no pod template");
  }
  if (!FindComponent(*pod, "Pod", nullptr)) {
    engine::FieldScope scope(ctx, "pod");
    ctx.Fail("the template '" + pod.name() + "' has no Pod component");
  }
  engine::FieldScope list(ctx, "listBallItems");
  if (listBallItems.empty()) ctx.Fail("the level has no ball items");
  for (size_t i = 0; i < listBallItems.size(); ++i) {
    const BallItem& item = listBallItems[i];
    engine::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
    if (!item.ball) {
      engine::FieldScope scope(ctx, "ball");
      ctx.Fail("the ball item has no ball template");
    }
    if (!FindComponent(*item.ball, "Ball", nullptr)) {
      engine::FieldScope scope(ctx, "ball");
      ctx.Fail("the template '" + item.ball.name() + "' has no Ball component");
    }
    if (item.amount < 0) {
      engine::FieldScope scope(ctx, "amount");
      ctx.Fail("the amount " + std::to_string(item.amount) + " is negative");
    }
    // Every ball of the level is made when the level is built; no pod holds more.
    if (item.amount > kMaxBallAmount) {
      engine::FieldScope scope(ctx, "amount");
      ctx.Fail("the amount " + std::to_string(item.amount) + " is more than the " +
               std::to_string(kMaxBallAmount) + " balls a kind may have");
    }
  }
}
