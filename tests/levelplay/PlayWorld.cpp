/*
 * Boots a headless game, builds a small play scene from JSON text and starts levels on it from a
 * list of balls. SetUp only boots, so a test that needs the scene calls BuildScene before
 * StartLevel. The spawn point is shared state: MakePod or the first StartLevel sets it, and
 * StartLevel hands it to the spawners. The remaining helpers look up spawners through the ball
 * panel and balls through the object pool.
 */
#include "tests/levelplay/PlayWorld.h"

#include "game/GameStart.h"
#include "levelplay/Events.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LineChecker.h"
#include "levelplay/Pod.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/AssetDatabase.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Label.h"

namespace play_test {

namespace {

// CANVAS_LINKS and CANVAS are markers that BuildScene replaces. Both may become nothing, so the
// text around them must be valid JSON without them.
constexpr const char* kScene = R"({"objects": [
  {"name": "Pools", "components": [{"type": "ZintGames::ObjectPooler"}]},
  {"template": "managers/UserDataManager"},
  {"name": "Effects", "components": [{"type": "EffectPooler", "ItemsToPool": [
    {"ObjectToPool": "effects/BallBurst", "AmountToPool": 2, "Key": "", "ShouldExpand": true}]}]},
  {"template": "game/MainCamera"},
  {"template": "game/BoomCamera"},
  {"template": "game/Floor"},
  {"name": "Line", "components": [
    {"type": "LineStrip", "width": 1},
    {"type": "MeshRenderer"},
    {"type": "LineChecker", "_linePath": "Line"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager",
    "lineChecker": "Line", "boomTemplate": "effects/Bomb",
    "popupWinCheckTemplate": "popups/PopupWinCheck"CANVAS_LINKS}]}CANVAS
]})";

// Opens with a comma because it continues the LevelManager's fields. Its paths lead into the
// Canvas object below, so the two pieces go in together or not at all.
constexpr const char* kCanvasLinks = R"(,
    "_ballPanel": "Canvas/BallPanel", "gamePanel": "Canvas/GamePanel",
    "tapToStartPanel": "Canvas/TapToStartPanel", "boomInstruction": "Canvas/BoomInstruction",
    "restartButton": "Canvas/GamePanel/Top/Restart")";

constexpr const char* kCanvas = R"(,
  {"name": "Canvas", "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
     "matchWidthOrHeight": 0.5}],
   "children": [
    {"template": "ui/GamePanel"},
    {"template": "ui/BallPanel"},
    {"template": "ui/BoomInstruction"},
    {"template": "ui/TapToStartPanel"},
    {"template": "ui/PopupLayer"},
    {"template": "ui/CurrencyPanel"}]})";

// Replaces the first match only, and the text must contain it: a failed find gives npos, on which
// replace throws.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  text.replace(text.find(what), what.size(), with);
  return text;
}

}  // namespace

void PlayWorld::SetUp() {
  Boot(GameDefaults());
  StartHeadlessGame(*engine);
}

void PlayWorld::BuildScene(bool withCanvas) {
  // The longer marker has to go first. CANVAS is also the start of CANVAS_LINKS, so replacing it
  // first would hit the wrong place and leave "_LINKS" behind. The inserted "Canvas/..." paths are
  // not matched, as the search minds case.
  std::string text = Replace(kScene, "CANVAS_LINKS", withCanvas ? kCanvasLinks : "");
  text = Replace(text, "CANVAS", withCanvas ? kCanvas : "");
  const engine::Json json = engine::Json::parse(text);
  engine::Scene& scene = engine->CreateScene("Play");
  engine->Awaken(engine::SceneBuilder::BuildScene(scene, json, "play test scene"));
  Step();  // starts: the effect pool fills
}

std::shared_ptr<const engine::Template> PlayWorld::TemplateNamed(const std::string& name) const {
  return engine->assets().GetTemplate(name);
}

LevelTable::BallItem PlayWorld::Item(const std::string& ballTemplate, int amount) const {
  LevelTable::BallItem item;
  item.ball = engine::TemplateRef(TemplateNamed(ballTemplate));
  item.amount = amount;
  return item;
}

// The pool is filled before InitLevel, and the spawners get their spawn point after it and before
// the start is signalled. The position `at` counts only while no spawn point is set; after MakePod
// found one, or on a second call, it is ignored.
void PlayWorld::StartLevel(const std::vector<LevelTable::BallItem>& items, engine::Vector3 at) {
  LevelCreator::FillBallPool(items);
  if (!spawnPoint) {
    spawnPoint = &Make("SpawnPoint").transform();
    spawnPoint->SetPosition(at);
  }
  Level().InitLevel(items);
  for (BallSpawner* spawner : Spawners()) spawner->spawnPoint = spawnPoint;
  // The player taps to start: the panel of buttons shows and their buttons wake up.
  if (Level().tapToStartPanel) {
    engine::PointerEventData press;
    Level().tapToStartPanel->OnPointerDown(press);
  } else {
    // With no start panel to press, the start event is raised directly.
    Events::OnTapToStartAction();
  }
}

// Needs the level's ball panel to be set; the built scene links one only when it has the canvas.
BallPanel& PlayWorld::Panel() const {
  return *Level().ballPanel();
}

// Looks at the panel's direct children only, in their order, and passes over those without a
// spawner.
std::vector<BallSpawner*> PlayWorld::Spawners() const {
  std::vector<BallSpawner*> out;
  for (engine::Transform* child : Panel().transform().children()) {
    if (auto* s = child->gameObject().GetComponent<BallSpawner>()) out.push_back(s);
  }
  return out;
}

BallSpawner& PlayWorld::SpawnerOf(const std::string& key) const {
  for (BallSpawner* s : Spawners()) {
    if (s->ballKey == key) return *s;
  }
  // A reference must be returned even for an unknown key, so the test is marked failed and goes on
  // with the first spawner; the panel must hold at least one.
  ADD_FAILURE() << "no spawner for " << key;
  return *Spawners().front();
}

// The pool also holds copies of other kinds, such as effects, which the cast leaves out. With
// activeOnly, balls waiting in the pool are left out too.
std::vector<Ball*> PlayWorld::Balls(bool activeOnly) const {
  std::vector<Ball*> out;
  for (const auto& copy : ZintGames::ObjectPooler::Instance()->PoolableObjects) {
    auto* ball = dynamic_cast<Ball*>(copy.Get());
    if (ball && (!activeOnly || ball->gameObject().activeSelf())) out.push_back(ball);
  }
  return out;
}

std::string PlayWorld::LabelOf(const BallSpawner& spawner) const {
  return spawner.BallAmountText() ? spawner.BallAmountText()->text() : "<no label>";
}

// Takes over the pod's spawn point if it has one, so call this before StartLevel for the spawners
// to use it.
engine::GameObject& PlayWorld::MakePod(const std::string& name) {
  engine::GameObject& pod = engine::Instantiate(*TemplateNamed(name));
  if (auto* p = pod.GetComponent<Pod>(); p && p->spawnPoint) spawnPoint = p->spawnPoint.Get();
  return pod;
}

// The size is set as the object's scale and the angle turns it about the z axis, in the plane of
// play.
engine::GameObject& PlayWorld::Box(const std::string& name, engine::Vector3 at,
                                   engine::Vector3 size, float angle) {
  engine::GameObject& box = Make(name);
  box.transform().SetPosition(at);
  box.transform().SetEulerAngles({0, 0, angle});
  box.transform().SetLocalScale(size);
  box.AddComponent<engine::BoxCollider>();
  return box;
}

}  // namespace play_test
