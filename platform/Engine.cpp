/*
 * Runs one game: it owns the scenes, advances the clock, and calls input, physics, updates,
 * timers, routines, tweens and drawing in a fixed order from `Frame`. The running engine is held
 * in one file-level pointer, which the free functions at the end and `ObjectLifecycle::Running` go
 * through. Background loads are queued and worked off at the start of later frames. Slot 0 of the
 * scene list holds the objects kept across loads; lookups and counts skip it and walks take it
 * last. Component searches use the scenes' indexes, then restore the order that a walk would give.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/AssetDatabase.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/ObjectLifecycle.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace engine {

namespace {
Engine* current = nullptr;  // non-owning: the engine registers itself for its lifetime
// At the 0.02 s step this lets one frame simulate at most 0.16 s of physics.
constexpr int kMaxFixedStepsPerFrame = 8;
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
}  // namespace

// The screen size is read before `options` is moved from, because those members are declared ahead
// of `options_`; the body must therefore read `options_`. `lifecycle_` is declared after the
// clock, timers and routines whose references it takes, so they exist by then.
Engine::Engine(EngineOptions options)
    : screenWidth(options.screenWidth),
      screenHeight(options.screenHeight),
      options_(std::move(options)),
      lifecycle_(std::make_unique<ObjectLifecycle>(clock_, timers_, routines_)) {
  // Throwing here leaves `current` pointing at the engine already running, since the destructor of
  // a half-built engine is not run.
  if (current) throw std::logic_error("only one engine can run at a time");
  store_ = options_.savePath.empty() ? Store::OpenMemory() : Store::OpenFile(options_.savePath);
  current = this;
  Random::InitState(options_.seed);
  assets_ = std::make_unique<AssetDatabase>(options_.dataDir);
  // Must be the first scene added: the rest of the class relies on index 0 being this one.
  auto persistent = std::make_unique<Scene>(kPersistentSceneName);
  persistent->SetLoaded(true);
  scenes_.push_back(std::move(persistent));
}

Engine::~Engine() {
  // Newest scene first, the persistent one last. `current` is still set, so code run by the
  // teardown can reach the engine.
  for (size_t i = scenes_.size(); i-- > 0;) lifecycle_->TeardownScene(*scenes_[i]);
  routines_.Clear();
  timers_.Clear();
  // Hooks run before the extensions are cleared, so a backend can still find its own state while
  // it drops its caches.
  for (auto& hook : shutdown_) hook();
  extensions_.Clear();
  scenes_.clear();
  current = nullptr;
}

// Ends the process when there is no engine; code that may run outside an engine's life asks
// `CurrentOrNull` instead.
Engine& Engine::Current() {
  if (!current) {
    std::fprintf(stderr, "fatal: no engine is running\n");
    std::abort();
  }
  return *current;
}
Engine* Engine::CurrentOrNull() {
  return current;
}

double Engine::realtimeSinceStartup() const {
  // The steady clock does not jump when the system's date or time is changed.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void Engine::AddSystem(FrameStep step, SystemFn fn) {
  systems_[static_cast<int>(step)].push_back(std::move(fn));
}

void Engine::RunSystems(FrameStep step) {
  // Systems run in the order they were added. One must not add another to the same step from here,
  // as growing the vector would invalidate this loop.
  for (auto& fn : systems_[static_cast<int>(step)]) fn();
}

void Engine::Frame(float realSeconds) {
  clock_.unscaledDeltaTime = std::max(0.0f, realSeconds);
  clock_.unscaledTime += clock_.unscaledDeltaTime;
  // The cap comes before the scale, so a fast time scale can exceed it: 0.5 s at scale 2 gives 1/3
  // * 2, about 0.67 s. A negative scale counts as 0, so game time does not run backwards.
  const float frame =
      std::min(clock_.unscaledDeltaTime, maximumDeltaTime) * std::max(0.0f, timeScale);
  clock_.frameTime += frame;
  // A hold zeroes only the game's delta; `frameTime` above has already taken the full amount.
  clock_.deltaTime = gameTimeHolds_ != 0 ? 0.0f : frame;
  clock_.time += clock_.deltaTime;
  ++clock_.frameCount;

  {
    // Whatever a frame sets off (a tap and everything it calls, a timer, a tween's end) is one
    // player action to the save: its writes commit together before the frame is drawn, so a
    // kill leaves the file as it was before the action or after it, the player never sees what
    // is not on file yet, and a level costs a commit per moment instead of one per setting.
    Store::Transaction action(*store_);
    AdvancePendingLoads();
    RunSystems(FrameStep::Input);
    RunFixedSteps();
    RunSystems(FrameStep::Physics);
    lifecycle_->RunStarts();
    lifecycle_->RunUpdates(false);
    timers_.RunDue();
    routines_.RunReady(false);
    RunSystems(FrameStep::Tweens);
    // The second update pass follows timers, routines and tweens, so it sees what they changed in
    // this frame.
    lifecycle_->RunUpdates(true);
    // Last in the transaction: queued destruction is done before drawing, and anything written
    // during it commits with the frame.
    lifecycle_->RunDestruction();
  }
  RunSystems(FrameStep::Render);
  {
    // What waits for the end of the frame shows in the next one; it commits on its own.
    Store::Transaction afterDrawing(*store_);
    routines_.RunReady(true);
    RunSystems(FrameStep::EndOfFrame);
  }
  // Writes that failed are tried again here, on the store's own timer.
  store_->Update();
}

void Engine::RunFixedSteps() {
  // Time short of a whole step carries over: a 0.05 s frame runs two steps of 0.02 and leaves 0.01
  // for the next.
  fixedAccumulator_ += clock_.deltaTime;
  int steps = 0;
  // The small tolerance keeps rounding from postponing a step that is due; the remainder may end
  // up a hair below zero.
  while (fixedAccumulator_ >= Time::fixedDeltaTime() - 1e-6) {
    fixedAccumulator_ -= Time::fixedDeltaTime();
    if (fixedStep_) fixedStep_(Time::fixedDeltaTime());
    if (++steps == kMaxFixedStepsPerFrame) {
      // The whole remainder is dropped: 0.3 s of game time runs 8 steps (0.16 s) and the other
      // 0.14 s is not simulated.
      fixedAccumulator_ = 0;  // a long stall is not worth a spiral of catch-up steps
      break;
    }
  }
}

// ---- scenes ----------------------------------------------------------------------------------

Scene& Engine::persistentScene() {
  return *scenes_[0];
}

// Names are not checked for duplicates; `GetSceneByName` returns the oldest match. The reference
// outlives growth of the list, since the scenes are held by pointer.
Scene& Engine::CreateScene(const std::string& name) {
  auto scene = std::make_unique<Scene>(name);
  scene->SetLoaded(true);
  scenes_.push_back(std::move(scene));
  return *scenes_.back();
}

// The oldest scene still loaded after the persistent one. With none, asking creates "Untitled", so
// this const call can raise `sceneCount` from 0 to 1.
Scene& Engine::activeScene() const {
  if (scenes_.size() < 2) {
    auto& self = const_cast<Engine&>(*this);
    return self.CreateScene("Untitled");
  }
  return *scenes_[1];
}

int Engine::sceneCount() const {
  return static_cast<int>(scenes_.size()) - 1;
}

// Game indexes are one below the list's: index 0 is `scenes_[1]`. Out of range gives null.
Scene* Engine::GetSceneAt(int index) const {
  if (index < 0 || index + 1 >= static_cast<int>(scenes_.size())) return nullptr;
  return scenes_[static_cast<size_t>(index) + 1].get();
}

Scene* Engine::GetSceneByName(const std::string& name) const {
  for (size_t i = 1; i < scenes_.size(); ++i) {
    if (scenes_[i]->name() == name) return scenes_[i].get();
  }
  return nullptr;
}

void Engine::CheckData() {
  namespace fs = std::filesystem;
  // This scene is not put in `scenes_`, and nothing built in it is awakened, so the running game
  // does not see the check.
  auto scratch = std::make_unique<Scene>("DataCheck");
  auto discard = [&] {
    // Loops over a copy of the roots, because destroying an object can change the scene's own
    // list.
    for (const auto& r : std::vector<Transform*>(scratch->roots())) {
      lifecycle_->DestroyObjectNow(r->gameObject());
    }
  };
  const fs::path root(options_.dataDir);
  std::vector<std::string> scenes, templates;
  // With the error code, a folder that cannot be opened reads as empty instead of throwing.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "scenes", ec)) {
    if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
  }
  for (const auto& e : fs::recursive_directory_iterator(root / "templates", ec)) {
    if (e.path().extension() != ".json") continue;
    std::string rel =
        fs::relative(e.path(), root / "templates").replace_extension().generic_string();
    // Templates are named by their path below the folder, without extension and with forward
    // slashes: `templates/ui/row.json` becomes `ui/row`.
    templates.push_back(rel);
  }
  // Directory order is unspecified; sorting makes the same faulty file come up first on every
  // machine.
  std::sort(scenes.begin(), scenes.end());
  std::sort(templates.begin(), templates.end());
  try {
    for (const auto& name : scenes) {
      const std::string file = "scenes/" + name + ".json";
      SceneBuilder::BuildScene(*scratch, *assets_->LoadJson(file), assets_->PathOf(file));
      discard();
    }
    for (const auto& name : templates) {
      SceneBuilder::BuildTemplate(*assets_->GetTemplate(name), *scratch, nullptr);
      discard();
    }
  } catch (...) {
    // Clears what the failed build left behind, then rethrows the same exception with its type
    // intact.
    discard();
    throw;
  }
}

Scene& Engine::LoadScene(const std::string& name) {
  const std::string file = "scenes/" + name + ".json";
  // Read before the scene is created, so a failed read adds no empty scene to the list.
  auto json = assets_->LoadJson(file);
  Scene& scene = CreateScene(name);
  // Hooks run once the whole scene is built, so they can find objects that come later in the file.
  Awaken(SceneBuilder::BuildScene(scene, *json, assets_->PathOf(file)));
  return scene;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!assets_->Exists("scenes/" + name + ".json")) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not among the game's scenes");
    // The operation comes back already finished and is not queued, so its `loaded` callback will
    // not run.
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  // Only queued here, which gives the caller time to set `loaded` on the returned operation before
  // the load completes.
  pendingLoads_.push_back({name, op, false});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  // A scene whose background load is still pending does not count as loaded, so it takes this path
  // too.
  if (!GetSceneByName(name)) {
    Log::Error("Unloading the scene '" + name + "' failed: it is not loaded");
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  pendingLoads_.push_back({name, op, true});
  return op;
}

void Engine::AdvancePendingLoads() {
  if (pendingLoads_.empty()) return;
  std::vector<PendingLoad> work;
  // Hooks and callbacks run below may ask for more loads; those go into the emptied list and wait
  // for the next frame instead of disturbing this loop.
  work.swap(pendingLoads_);
  for (PendingLoad& p : work) {
    if (p.unload) {
      // An earlier entry may have removed the scene already, as when one unload is asked for
      // twice; the operation still finishes.
      if (Scene* s = GetSceneByName(p.name)) {
        lifecycle_->TeardownScene(*s);
        scenes_.erase(std::find_if(scenes_.begin(), scenes_.end(),
                                   [s](const auto& x) { return x.get() == s; }));
      }
      p.op->isDone = true;
      p.op->progress = 1;
      continue;
    }
    if (p.stage == 0) {
      // First frame: read the file; the objects are built on the next one.
      assets_->LoadJson("scenes/" + p.name + ".json");
      p.stage = 1;
      // Set before the move below, which leaves `p.op` empty. A load that is asked for in one
      // frame's input reads its file in the next frame and is built in the one after.
      p.op->progress = 0.5f;
      pendingLoads_.push_back(std::move(p));
      continue;
    }
    LoadScene(p.name);
    p.op->isDone = true;
    p.op->progress = 1;
    // Called after the operation is marked done, so the callback sees it finished.
    if (p.op->loaded) p.op->loaded();
  }
}

// ---- objects ---------------------------------------------------------------------------------

void Engine::Awaken(GameObject& root) {
  lifecycle_->Awaken({Ref<GameObject>(&root)});
}
void Engine::Awaken(const std::vector<Ref<GameObject>>& roots) {
  lifecycle_->Awaken(roots);
}

void Engine::Destroy(GameObject& object) {
  lifecycle_->Destroy(object);
}
void Engine::Destroy(GameObject& object, float delay) {
  lifecycle_->Destroy(object, delay);
}
void Engine::Destroy(Component& component) {
  lifecycle_->Destroy(component);
}
void Engine::DestroyImmediate(GameObject& object) {
  lifecycle_->DestroyObjectNow(object);
}
void Engine::DestroyImmediate(Component& component) {
  // A transform is not removed on the spot but goes through the ordinary `Destroy`.
  if (dynamic_cast<Transform*>(&component)) return Destroy(component);
  lifecycle_->DestroyComponentNow(component);
}

// Defined here because `current` is visible only in this file. Null outside an engine's life.
ObjectLifecycle* ObjectLifecycle::Running() {
  return current ? current->lifecycle_.get() : nullptr;
}

GameObject& Engine::CreateObject(const std::string& name, Transform* parent) {
  // A parent decides the scene, and must belong to one. Without a parent the active scene is used,
  // which may be created by this call.
  Scene& scene = parent ? *parent->gameObject().scene() : activeScene();
  return lifecycle_->CreateObject(name, scene, parent);
}

GameObject& Engine::Instantiate(const Template& tmpl, Transform* parent) {
  Scene& scene = parent ? *parent->gameObject().scene() : activeScene();
  GameObject& o = SceneBuilder::BuildTemplate(tmpl, scene, parent);
  Awaken(o);
  return o;
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  std::function<void(Transform&)> visit = [&](Transform& t) {
    fn(t.gameObject());
    for (Transform* c : t.children()) visit(*c);
  };
  // The modulo moves index 0 to the end: three scenes are walked as 1, 2, 0.
  for (size_t i = 1; i <= scenes_.size(); ++i) {
    const Scene& s = *scenes_[i % scenes_.size()];  // persistent objects last
    for (Transform* r : s.roots()) visit(*r);
  }
}

namespace {

bool VisitBranch(Transform& t, const std::function<bool(GameObject&)>& fn, bool includeInactive) {
  GameObject& o = t.gameObject();
  // A skipped branch returns true, meaning "carry on"; false is kept for `fn` stopping the walk
  // and is passed up through every level.
  if (!includeInactive && (!o.activeSelf() || o.loading())) return true;
  if (!fn(o)) return false;
  for (Transform* c : t.children()) {
    if (!VisitBranch(*c, fn, includeInactive)) return false;
  }
  return true;
}

}  // namespace

bool Engine::VisitObjects(const std::function<bool(GameObject&)>& fn, bool includeInactive) const {
  for (size_t i = 1; i <= scenes_.size(); ++i) {
    const Scene& s = *scenes_[i % scenes_.size()];  // persistent objects last
    for (Transform* r : s.roots()) {
      if (!VisitBranch(*r, fn, includeInactive)) return false;
    }
  }
  return true;
}

namespace {

// Where the walk of VisitObjects reaches an object: its scene's turn and its root's place.
struct Reach {
  // Counts from 1 for real places; the persistent scene's turn is the number of scenes.
  size_t scene = 0;
  size_t root = 0;
};

// Place of `t` among its parent's children.
size_t ChildIndex(const Transform& t) {
  // Needs a parent, so it must not be called on a root.
  const auto& siblings = t.parent()->children();
  return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), &t) - siblings.begin());
}

size_t Depth(const Transform* t) {
  size_t depth = 0;
  for (; t->parent(); t = t->parent()) ++depth;
  return depth;
}

size_t ComponentPlace(const Component& c) {
  const auto& list = c.gameObject().components();
  return static_cast<size_t>(
      std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.get() == &c; }) -
      list.begin());
}

// Whether the walk hands `a` over before `b`: pre-order of the tree under a shared root, and on
// one object the order of its components.
bool WalkedBefore(const Component& a, const Reach& ra, const Component& b, const Reach& rb) {
  if (ra.scene != rb.scene) return ra.scene < rb.scene;
  if (ra.root != rb.root) return ra.root < rb.root;
  const Transform* x = &a.gameObject().transform();
  const Transform* y = &b.gameObject().transform();
  // Comparing a component with itself gives false, as `std::sort` requires of its ordering.
  if (x == y) return ComponentPlace(a) < ComponentPlace(b);
  size_t dx = Depth(x), dy = Depth(y);
  // Lifts the deeper side until both are level. Meeting the other object on the way means it is an
  // ancestor, and a walk hands over parents before children.
  for (; dx > dy; --dx) {
    if (x->parent() == y) return false;  // b is an ancestor of a
    x = x->parent();
  }
  for (; dy > dx; --dy) {
    if (y->parent() == x) return true;
    y = y->parent();
  }
  // Both are now level and distinct under one root, so this stops at siblings at the latest below
  // that root. For X under A and Y under B, with A and B children of R, it climbs to A and B and
  // compares their places.
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return ChildIndex(*x) < ChildIndex(*y);
}

// Whether the walk reaches `c` (every object above it active and awake, unless inactive ones
// count, and its root listed by a scene of this engine), and where.
bool Reaches(const std::vector<std::unique_ptr<Scene>>& scenes, const Component& c,
             bool includeInactive, Reach& at) {
  if (c.destroying()) return false;
  const Transform* t = &c.gameObject().transform();
  // Tests each object up to the root, as `VisitBranch` does going down, and leaves `t` at the
  // root.
  for (;;) {
    const GameObject& o = t->gameObject();
    if (!includeInactive && (!o.activeSelf() || o.loading())) return false;
    if (!t->parent()) break;
    t = t->parent();
  }
  // The walk takes the scenes from the second on, and the first (objects kept across loads) last.
  const Scene* owner = t->gameObject().scene();
  // The first pass tries only the scene the root names as its own, the usual hit; the second tries
  // the others.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < scenes.size(); ++i) {
      const Scene& s = *scenes[i];
      if ((pass == 0) != (&s == owner)) continue;
      const auto& roots = s.roots();
      auto it = std::find(roots.begin(), roots.end(), t);
      if (it == roots.end()) continue;
      // With three scenes, indexes 1, 2, 0 get turns 1, 2, 3, matching the walk's order.
      at.scene = i == 0 ? scenes.size() : i;
      at.root = static_cast<size_t>(it - roots.begin());
      return true;
    }
  }
  return false;
}

}  // namespace

Component* Engine::FirstComponent(const TypeTest& test, bool includeInactive) const {
  Component* best = nullptr;
  Reach bestAt;
  for (const auto& s : scenes_) {
    // The index groups components by class, not by place, so every match has to be compared; the
    // first one met may not be first in the walk.
    s->index().ForEachWhere(test, [&](Component& c) {
      Reach at;
      if (!Reaches(scenes_, c, includeInactive, at)) return;
      if (!best || WalkedBefore(c, at, *best, bestAt)) {
        best = &c;
        bestAt = at;
      }
    });
  }
  return best;
}

void Engine::CollectComponents(const TypeTest& test, bool includeInactive,
                               std::vector<Component*>& out) const {
  // Each place is kept with its component, so sorting does not search the root lists again.
  std::vector<std::pair<Component*, Reach>> found;
  for (const auto& s : scenes_) {
    s->index().ForEachWhere(test, [&](Component& c) {
      Reach at;
      if (Reaches(scenes_, c, includeInactive, at)) found.emplace_back(&c, at);
    });
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return WalkedBefore(*a.first, a.second, *b.first, b.second);
  });
  // Results replace whatever `out` held.
  out.clear();
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.first);
}

GameObject* Engine::FindByPath(const std::string& rawPath, bool includeInactive) const {
  std::string path = rawPath;
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  // `/Canvas/Menu/Play` splits into the root `Canvas` and the rest `Menu/Play`; with no slash
  // left, the root itself is wanted.
  const std::string rootName = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  for (size_t i = 1; i <= scenes_.size(); ++i) {
    const Scene& s = *scenes_[i % scenes_.size()];
    for (Transform* r : s.roots()) {
      if (r->gameObject().name != rootName) continue;
      Transform* t = rest.empty() ? r : r->Find(rest);
      // A miss or an inactive hit does not end the search: another root of the same name may still
      // match.
      if (t && (includeInactive || t->gameObject().activeInHierarchy())) return &t->gameObject();
    }
  }
  return nullptr;
}

void Engine::RunQuitHooks() {
  if (quitHooksRan_) return;
  // Set before the hooks run, so a hook that calls this again returns at once.
  quitHooksRan_ = true;
  std::vector<Ref<Component>> all;
  ForEachObject([&](GameObject& o) {
    for (const auto& c : o.components()) {
      // Gathered as `Ref`s before any hook runs: a hook may then destroy objects without
      // disturbing the walk, and those gone are skipped below.
      if (c->created()) all.emplace_back(c.get());
    }
  });
  for (auto& c : all) {
    if (c) c->OnApplicationQuit();
  }
  // Quitting is outside play, so the last try may wait a while for another program's lock.
  store_->SaveNow(Store::kQuitWaitMilliseconds);
}

// ---- free functions --------------------------------------------------------------------------

GameObject& Instantiate(const Template& tmpl, Transform* parent) {
  // The forwarding functions from here on need a running engine; `Current` aborts without one.
  return Engine::Current().Instantiate(tmpl, parent);
}
void Destroy(GameObject& object) {
  Engine::Current().Destroy(object);
}
void Destroy(Component& component) {
  Engine::Current().Destroy(component);
}
void DestroyImmediate(GameObject& object) {
  Engine::Current().DestroyImmediate(object);
}
void DestroyImmediate(Component& component) {
  Engine::Current().DestroyImmediate(component);
}
bool VisitObjects(const std::function<bool(GameObject&)>& fn, bool includeInactive) {
  return Engine::Current().VisitObjects(fn, includeInactive);
}
Component* FirstComponent(const TypeTest& test, bool includeInactive) {
  return Engine::Current().FirstComponent(test, includeInactive);
}

void ForEachObject(const std::function<void(GameObject&)>& fn) {
  Engine::Current().ForEachObject(fn);
}

Extensions& ExtensionsOf(Engine& engine) {
  // Takes the engine as an argument, so unlike its neighbours it does not depend on `current`.
  return engine.extensions_;
}

}  // namespace engine
