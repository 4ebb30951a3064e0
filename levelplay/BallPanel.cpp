/*
 * Fills the panel with one spawner button per ball item, each showing a copy of the ball's shape,
 * and keeps those icons sized and dressed. AddBallButton records each icon with its key and
 * original scale in three parallel lists. CalculatePosition needs them complete, because it sizes
 * icons against the largest ball, while OnSkinChange uses the keys to find each icon's skin when
 * the market's selection changes. Clean empties the lists and tells the buttons that the level is
 * over.
 */
#include "levelplay/BallPanel.h"

#include <algorithm>

#include "levelplay/Ball.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/LevelCreator.h"
#include "market/MarketManager.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace {

// A visual copy of a ball template's shape. The whole template is built under a switched-off
// holder, so none of the ball's own parts (body, collider, pooled component) ever wakes up;
// only the shape is moved out before the holder goes.
struct BallIcon {
  // Stays null when the template has no usable ball; the caller tests this before using the scale.
  engine::GameObject* icon = nullptr;
  std::string key;
  engine::Vector3 scale{1};
};

BallIcon CopyIcon(const engine::Template& ballTemplate, engine::Transform& parent,
                  engine::Transform& into) {
  BallIcon out;
  engine::GameObject& holder = engine::Engine::Current().CreateObject("IconHolder", &parent);
  holder.SetActive(false);
  engine::GameObject& copy = engine::Instantiate(ballTemplate, &holder.transform());
  Ball* ball = copy.GetComponent<Ball>();
  if (!ball || !ball->ballObject) {
    engine::Log::Error("BallPanel: template '" + ballTemplate.name() +
                       "' has no Ball with a ballObject");
  } else {
    out.key = ball->Key;
    // Read from the copy's root, since the shape leaves that parent behind and would otherwise
    // lose the ball's size.
    out.scale = copy.transform().localScale();
    out.icon = ball->ballObject.Get();
    out.icon->transform().SetParent(&into, false);
    out.icon->transform().SetLocalPosition(engine::Vector3(0));
  }
  // Takes the rest of the ball copy with it, so it has to come after the shape has moved to its
  // new parent.
  engine::DestroyImmediate(holder);
  return out;
}

void SetLayer(engine::GameObject& icon, int layer) {
  icon.layer = layer;
  // Reaches direct children only; anything nested deeper keeps its layer.
  for (engine::Transform* child : icon.transform().children()) child->gameObject().layer = layer;
}

}  // namespace

void BallPanel::OnEnable() {
  // Subscribes once and stays subscribed while disabled, so skin changes still reach a hidden
  // panel. With no market yet the flag stays false and the next enable tries again.
  if (isRegister) return;
  MarketManager* market = MarketManager::Instance();
  if (!market) return;
  isRegister = true;
  market_ = market;
  market->OnUpdateSelectedBall.Add(this, &BallPanel::OnSkinChange);
}

void BallPanel::OnDestroy() {
  // Uses the market it subscribed to, not the current instance, and skips the removal if that
  // market is already gone.
  if (isRegister && market_) market_->OnUpdateSelectedBall.Remove(this, &BallPanel::OnSkinChange);
}

void BallPanel::AddBallButton(const LevelTable::BallItem& ballItem, int index) {
  if (!ballSpawnerTemplate) {
    engine::Log::Error("BallPanel: no ballSpawnerTemplate");
    return;
  }
  if (!ballItem.ball) {
    engine::Log::Error("BallPanel: ball item " + std::to_string(index) + " has no ball template");
    return;
  }
  engine::GameObject& made = engine::Instantiate(*ballSpawnerTemplate, &transform());
  BallSpawner* spawner = made.GetComponent<BallSpawner>();
  if (!spawner) {
    engine::Log::Error("BallPanel: template '" + ballSpawnerTemplate.name() +
                       "' has no BallSpawner");
    // Removes the half-made object so that it takes no place in the panel.
    engine::DestroyImmediate(made);
    return;
  }
  engine::Transform& iconParent =
      spawner->ballTransform ? *spawner->ballTransform : made.transform();
  BallIcon icon = CopyIcon(*ballItem.ball, transform(), iconParent);

  spawner->ballKey = icon.key;
  if (LevelCreator* creator = LevelCreator::Instance()) {
    spawner->spawnPoint = creator->GetSpawnPoint();
  }
  spawner->index = index;
  // Switched on only after the key, spawn point and index are set, so the spawner does not start
  // up without them.
  made.SetActive(true);
  spawner->SetBallAmountText(ballItem.amount);

  // The button stays even without an icon but gets no list entry, so a position in the lists need
  // not equal the button's index.
  if (!icon.icon) return;
  SetLayer(*icon.icon, engine::LayerMask::NameToLayer("UI"));
  icon.icon->transform().SetLocalScale(icon.scale);
  // These three lists must grow together: the same position in each describes one icon.
  ballKeys.push_back(icon.key);
  ballObjects.emplace_back(icon.icon);
  ballScales.push_back(icon.scale);
  maxScale = std::max(maxScale, icon.scale.x);
}

void BallPanel::CalculatePosition(int count) {
  number = count;
  if (_gridLayoutGroup) {
    if (number == 4) {
      _gridLayoutGroup->SetSpacing(engine::Vector2(35, 0));
    } else if (number <= 3 && number > 0) {
      const float w = rectTransform() ? rectTransform()->rect().width : 0.0f;
      const float n = static_cast<float>(number);
      // Shares out the width left after 140 per button and 40 more. With a width of 700, three
      // buttons get (700 - 420 - 40) / 3 = 80 and two get 190. Counts outside 1 to 4 leave the
      // spacing as it was.
      _gridLayoutGroup->SetSpacing(engine::Vector2((w - 140.0f * n - 40.0f) / n, 0));
    }
  }
  // The largest ball seen draws at full size (balls of scale 1 or more at their own). Smaller
  // ones shrink only half as much as the balls do, so the smallest stays a ball in its button,
  // not a dot, while the order of sizes still reads at a glance.
  const float reference = maxScale > 0 && maxScale < 1 ? maxScale : 1.0f;
  for (size_t i = 0; i < ballObjects.size() && i < ballScales.size(); ++i) {
    engine::GameObject* icon = ballObjects[i].Get();
    if (!icon) continue;
    // Starts from the recorded scale rather than the icon's current one, so repeated calls do not
    // shrink it further.
    const engine::Vector3 scale = ballScales[i];
    const float relative = scale.x / reference;
    const float shown = relative < 1 ? 0.5f + 0.5f * relative : relative;
    // One factor for all axes keeps the shape's proportions and makes its x scale equal to shown.
    // With a largest ball of 0.8, a ball of 0.4 has relative 0.5 and draws at 0.75, while the
    // largest draws at 1. The lower bound avoids dividing by a zero scale.
    icon->transform().SetLocalScale(scale * (shown / std::max(scale.x, 1e-6f)));
  }
}

void BallPanel::OnSkinChange() {
  MarketManager* market = MarketManager::Instance();
  // Holding the shared pointer keeps the type alive while the loop refers to its skin entries.
  const std::shared_ptr<const BallType> type = market ? market->CurrentBall() : nullptr;
  if (!type) return;
  const Enviroment::BallColorGroup* colors = nullptr;
  if (type->isColor) {
    if (LevelCreator* creator = LevelCreator::Instance()) colors = &creator->BallColorGroup();
  }
  if (ballObjects.empty()) return;
  for (size_t i = 0; i < ballObjects.size(); ++i) {
    engine::GameObject* icon = ballObjects[i].Get();
    if (!icon) continue;
    if (icon->transform().childCount() > 0) {
      icon->transform().GetChild(0).gameObject().SetActive(type->isSolid);
    }
    const int index = i < ballKeys.size() ? Ball::KeyIndex(ballKeys[i]) : -1;
    // An icon with no matching skin keeps its mesh and material, and the remaining icons are still
    // updated.
    if (index < 0 || static_cast<size_t>(index) >= type->SkinDatas.size()) continue;
    const BallType::SkinData& skin = type->SkinDatas[static_cast<size_t>(index)];
    if (auto* filter = icon->GetComponent<engine::MeshFilter>()) filter->SetSharedMesh(skin.mesh);
    auto* renderer = icon->GetComponent<engine::MeshRenderer>();
    if (!renderer) continue;
    renderer->SetSharedMaterial(skin.material);
    if (colors && static_cast<size_t>(index) < colors->ballColors.size()) {
      if (const auto& material = renderer->material()) material->SetColor(colors->GetColor(index));
    }
  }
}

void BallPanel::Clean() {
  // Drops only the references; the icon objects hang under their buttons.
  ballObjects.clear();
  ballKeys.clear();
  ballScales.clear();
  CleanSoawner();
}

void BallPanel::CleanSoawner() {
  // Gathered before any is told, because OnLevelFinish may change the child list being walked.
  std::vector<engine::Ref<BallSpawner>> spawners;
  for (engine::Transform* child : transform().children()) {
    if (auto* spawner = child->gameObject().GetComponent<BallSpawner>())
      spawners.emplace_back(spawner);
  }
  for (auto& spawner : spawners) {
    // Checked again, since an earlier spawner's finish could have destroyed this one.
    if (spawner) spawner->OnLevelFinish();
  }
}
