#include "platform/Engine.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/AssetDatabase.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace engine {

namespace {
Engine* current = nullptr;  // non-owning: the engine registers itself for its lifetime
constexpr int kMaxFixedStepsPerFrame = 8;
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

void PreOrder(GameObject& o, std::vector<Ref<GameObject>>& out) {
  out.emplace_back(&o);
  for (Transform* child : o.transform().children()) PreOrder(child->gameObject(), out);
}

std::vector<Ref<Component>> ComponentsOf(const GameObject& o) {
  std::vector<Ref<Component>> out;
  out.reserve(o.components().size());
  for (const auto& c : o.components()) out.emplace_back(c.get());
  return out;
}
}  // namespace

Engine::Engine(EngineOptions options)
    : screenWidth(options.screenWidth),
      screenHeight(options.screenHeight),
      options_(std::move(options)) {
  if (current) throw std::logic_error("only one engine can run at a time");
  store_ = options_.savePath.empty() ? Store::OpenMemory() : Store::OpenFile(options_.savePath);
  current = this;
  Random::InitState(options_.seed);
  assets_ = std::make_unique<AssetDatabase>(options_.dataDir);
  auto persistent = std::make_unique<Scene>(kPersistentSceneName);
  persistent->SetLoaded(true);
  scenes_.push_back(std::move(persistent));
}

Engine::~Engine() {
  tearingDown_ = true;
  for (size_t i = scenes_.size(); i-- > 0;) TeardownScene(*scenes_[i]);
  routines_.clear();
  timers_.clear();
  for (auto& hook : shutdown_) hook();
  extensions_.Clear();
  scenes_.clear();
  current = nullptr;
}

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
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void Engine::AddSystem(FrameStep step, SystemFn fn) {
  systems_[static_cast<int>(step)].push_back(std::move(fn));
}

void Engine::RunSystems(FrameStep step) {
  for (auto& fn : systems_[static_cast<int>(step)]) fn();
}

void Engine::Frame(float realSeconds) {
  inFrame_ = true;
  unscaledDeltaTime_ = std::max(0.0f, realSeconds);
  unscaledTime_ += unscaledDeltaTime_;
  deltaTime_ = std::min(unscaledDeltaTime_, maximumDeltaTime) * std::max(0.0f, timeScale);
  time_ += deltaTime_;
  ++frameCount_;

  AdvancePendingLoads();
  RunSystems(FrameStep::Input);

  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  while (fixedAccumulator_ >= Time::fixedDeltaTime() - 1e-6) {
    fixedAccumulator_ -= Time::fixedDeltaTime();
    if (fixedStep_) fixedStep_(Time::fixedDeltaTime());
    if (++steps == kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;  // a long stall is not worth a spiral of catch-up steps
      break;
    }
  }
  RunSystems(FrameStep::Physics);

  RunStarts();
  RunUpdates(false);
  RunTimers();
  RunRoutines(false);
  RunSystems(FrameStep::Tweens);
  RunUpdates(true);
  RunDestruction();
  RunSystems(FrameStep::Render);
  RunRoutines(true);
  RunSystems(FrameStep::EndOfFrame);
  // Writes that failed are tried again here, on the store's own timer.
  store_->Update();
  inFrame_ = false;
}

// ---- lifecycle -------------------------------------------------------------------------------

void Engine::CreateComponent(Component& c) {
  if (c.created_ || c.destroying_) return;
  c.created_ = true;
  c.Awake();
}

void Engine::EnableComponent(Component& c) {
  if (c.active_ || c.destroying_) return;
  c.active_ = true;
  c.OnEnable();
  if (!c.active_ || !c.WantsFrameUpdates()) return;
  if (!c.started_) {
    if (!c.queuedStart_) {
      c.queuedStart_ = true;
      pendingStart_.emplace_back(&c);
    }
  } else if (c.updateIndex_ < 0) {
    c.updateIndex_ = static_cast<int>(updateList_.size());
    updateList_.push_back(&c);
  }
}

void Engine::DisableComponent(Component& c) {
  if (!c.active_) return;
  c.active_ = false;
  if (c.updateIndex_ >= 0) {
    updateList_[static_cast<size_t>(c.updateIndex_)] = nullptr;
    c.updateIndex_ = -1;
    updateListDirty_ = true;
  }
  StopRoutines(c);
  c.OnDisable();
}

void Engine::Awaken(GameObject& root) {
  Awaken(std::vector<Ref<GameObject>>{Ref<GameObject>(&root)});
}

void Engine::Awaken(const std::vector<Ref<GameObject>>& roots) {
  // Every object of the batch counts as loaded before the first hook runs, so a hook that
  // searches the scene finds objects that come later in it.
  std::vector<Ref<GameObject>> order;
  for (const auto& r : roots) {
    if (r) PreOrder(*r, order);
  }
  for (auto& o : order) o->loading_ = false;
  for (auto& o : order) {
    if (!o || o->destroying_ || !o->activeInHierarchy()) continue;
    for (auto& c : ComponentsOf(*o)) {
      if (!c) continue;
      CreateComponent(*c);
      if (c && c->enabled_ && o && o->activeInHierarchy()) EnableComponent(*c);
    }
  }
}

void Engine::OnHierarchyActiveChanged(GameObject& root, bool active) {
  std::vector<Ref<GameObject>> order;
  PreOrder(root, order);
  for (auto& o : order) {
    if (!o || o->loading_) continue;
    if (active) {
      if (!o->activeInHierarchy()) continue;
      for (auto& c : ComponentsOf(*o)) {
        if (!c) continue;
        CreateComponent(*c);
        if (c && c->enabled_ && o->activeInHierarchy()) EnableComponent(*c);
      }
    } else {
      for (auto& c : ComponentsOf(*o)) {
        if (c) DisableComponent(*c);
      }
    }
  }
}

void Engine::RunStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& r : batch) {
      Component* c = r.Get();
      if (!c) continue;
      c->queuedStart_ = false;
      if (c->started_ || !c->active_) continue;
      c->started_ = true;
      c->Start();
      if (r && c->active_ && c->updateIndex_ < 0) {
        c->updateIndex_ = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
      }
    }
  }
}

void Engine::Compact(std::vector<Component*>& list, bool& dirty) {
  if (!dirty) return;
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    if (!list[r]) continue;
    list[r]->updateIndex_ = static_cast<int>(w);
    list[w++] = list[r];
  }
  list.resize(w);
  dirty = false;
}

void Engine::RunUpdates(bool late) {
  const size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (!c) continue;
    if (late) {
      c->LateUpdate();
    } else {
      c->Update();
    }
  }
  Compact(updateList_, updateListDirty_);
}

// ---- destruction -----------------------------------------------------------------------------

void Engine::Destroy(GameObject& object) {
  if (object.destroying_) return;
  destroyObjects_.emplace_back(&object);
}

void Engine::Destroy(GameObject& object, float delay) {
  if (delay <= 0) return Destroy(object);
  delayedDestroy_.emplace_back(time_ + delay, Ref<GameObject>(&object));
}

void Engine::Destroy(Component& component) {
  if (component.destroying_) return;
  if (dynamic_cast<Transform*>(&component)) {
    Log::Error("Can't destroy Transform component of '" + component.gameObject().name +
               "'. If you want to destroy the game object, please call 'Destroy' on the game "
               "object instead.");
    return;
  }
  destroyComponents_.emplace_back(&component);
}

void Engine::DestroyImmediate(GameObject& object) {
  DestroyObjectNow(object);
}
void Engine::DestroyImmediate(Component& component) {
  if (dynamic_cast<Transform*>(&component)) return Destroy(component);
  DestroyComponentNow(component);
}

void Engine::RunDestruction() {
  for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
    if (time_ + 1e-9 >= it->first) {
      if (it->second) Destroy(*it->second);
      it = delayedDestroy_.erase(it);
    } else {
      ++it;
    }
  }
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& c : comps) {
      if (c) DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& o : objs) {
      if (o) DestroyObjectNow(*o);
    }
  }
}

void Engine::ComponentDying(Component& c) {
  CancelInvoke(c, nullptr);
  StopRoutines(c);
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.destroying_) return;
  DisableComponent(c);
  c.destroying_ = true;
  ComponentDying(c);
  if (c.created_) c.OnDestroy();
  c.gameObject().RemoveComponent(c);
}

void Engine::DeactivateTree(GameObject& o) {
  if (o.activeInHierarchy()) OnHierarchyActiveChanged(o, false);
}

void Engine::DestroyObjectNow(GameObject& object) {
  if (object.destroying_) return;
  std::vector<Ref<GameObject>> order;
  PreOrder(object, order);
  DeactivateTree(object);
  for (auto& o : order) {
    if (o) o->destroying_ = true;
  }
  for (auto& o : order) {
    if (!o) continue;
    for (auto& c : ComponentsOf(*o)) {
      if (!c || c->destroying_) continue;
      DisableComponent(*c);  // a hook may have switched it back on
      c->destroying_ = true;
      ComponentDying(*c);
      if (c->created_) c->OnDestroy();
    }
  }
  if (!object.transform_) return;
  Scene* scene = object.scene_;
  if (Transform* parent = object.transform().parent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform()),
                   siblings.end());
    object.transform_->parent_ = nullptr;
  } else if (scene) {
    scene->RemoveRoot(object.transform());
  }
  // Children first, so no object outlives its parent's memory while being freed.
  for (size_t i = order.size(); i-- > 0;) {
    if (GameObject* o = order[i].Get(); o && o->scene_) {
      o->transform_->children_.clear();
      auto owned = o->scene_->Release(*o);
      owned.reset();
    }
  }
}

void Engine::TeardownScene(Scene& scene) {
  std::vector<Ref<GameObject>> roots;
  for (Transform* t : scene.roots()) roots.emplace_back(&t->gameObject());
  for (auto& r : roots) {
    if (r) DestroyObjectNow(*r);
  }
  scene.SetLoaded(false);
}

// ---- timers ----------------------------------------------------------------------------------

void Engine::Invoke(Component& owner, const std::string& method, float delay, float interval,
                    bool repeat) {
  if (!TypeRegistry::Global().FindMethod(owner, method)) {
    Log::Error("Trying to Invoke method: " + owner.TypeName() + "." + method +
               " couldn't be called.");
    return;
  }
  timers_.push_back(
      {owner.handle(), &owner, method, time_ + std::max(0.0f, delay), interval, repeat});
}

void Engine::CancelInvoke(const Component& owner, const std::string* method) {
  for (Timer& t : timers_) {
    if (t.component == &owner && (!method || t.method == *method)) t.cancelled = true;
  }
}

bool Engine::IsInvoking(const Component& owner, const std::string* method) const {
  for (const Timer& t : timers_) {
    if (!t.cancelled && t.owner->object && t.component == &owner &&
        (!method || t.method == *method))
      return true;
  }
  return false;
}

void Engine::RunTimers() {
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    if (timers_[i].cancelled) continue;
    if (!timers_[i].owner->object) {
      timers_[i].cancelled = true;
      continue;
    }
    if (time_ + 1e-9 < timers_[i].due) continue;
    Component* owner = timers_[i].component;
    const std::string method = timers_[i].method;
    if (timers_[i].repeat) {
      timers_[i].due += std::max(timers_[i].interval, 1e-6f);
    } else {
      timers_[i].cancelled = true;
    }
    if (auto fn = TypeRegistry::Global().FindMethod(*owner, method)) fn(*owner);
  }
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
      timers_.end());
}

// ---- routines --------------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner.isActiveAndEnabled()) {
    Log::Error("Coroutine couldn't be started because the the game object '" +
               owner.gameObject().name + "' is inactive!");
    return 0;
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->owner = owner.handle();
  entry->component = &owner;
  entry->id = nextRoutineId_++;
  entry->routine = std::move(routine);
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  ++owner.routineCount_;
  const RoutineId id = e.id;
  Step(e);
  return id;
}

void Engine::StopRoutine(const Component& owner, RoutineId id) {
  for (auto& e : routines_) {
    if (e->id == id && e->component == &owner && !e->stopped) {
      e->stopped = true;
      --e->component->routineCount_;
    }
  }
}

void Engine::StopRoutines(Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (auto& e : routines_) {
    if (e->component == &owner && !e->stopped) e->stopped = true;
  }
  owner.routineCount_ = 0;
}

bool Engine::Step(RoutineEntry& e) {
  e.routine.Resume();  // runs to the next wait; what the routine throws propagates
  if (e.routine.done() && !e.stopped) {
    e.stopped = true;
    if (e.owner->object) --e.component->routineCount_;
  }
  return !e.stopped;
}

bool Engine::Ready(const RoutineEntry& e, bool endOfFrame) const {
  const auto& p = e.routine.promise();
  if ((p.wait == WaitKind::EndOfFrame) != endOfFrame) return false;
  switch (p.wait) {
    case WaitKind::GameSeconds:
      return time_ + 1e-9 >= p.until;
    case WaitKind::RealSeconds:
      return unscaledTime_ + 1e-9 >= p.until;
    case WaitKind::NextFrame:
      return static_cast<double>(frameCount_) > p.until;
    case WaitKind::Until:
      return p.condition && p.condition();
    case WaitKind::EndOfFrame:
    case WaitKind::None:
      return true;
  }
  return true;
}

void Engine::RunRoutines(bool endOfFrame) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.stopped || !e.owner->object) continue;
    if (Ready(e, endOfFrame)) Step(e);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const auto& e) { return e->stopped || !e->owner->object; }),
                  routines_.end());
}

// ---- scenes ----------------------------------------------------------------------------------

Scene& Engine::persistentScene() {
  return *scenes_[0];
}

Scene& Engine::CreateScene(const std::string& name) {
  auto scene = std::make_unique<Scene>(name);
  scene->SetLoaded(true);
  scenes_.push_back(std::move(scene));
  return *scenes_.back();
}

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
  auto scratch = std::make_unique<Scene>("DataCheck");
  auto discard = [&] {
    for (const auto& r : std::vector<Transform*>(scratch->roots())) {
      DestroyObjectNow(r->gameObject());
    }
  };
  const fs::path root(options_.dataDir);
  std::vector<std::string> scenes, templates;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "scenes", ec)) {
    if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
  }
  for (const auto& e : fs::recursive_directory_iterator(root / "templates", ec)) {
    if (e.path().extension() != ".json") continue;
    std::string rel =
        fs::relative(e.path(), root / "templates").replace_extension().generic_string();
    templates.push_back(rel);
  }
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
    discard();
    throw;
  }
}

Scene& Engine::LoadScene(const std::string& name) {
  const std::string file = "scenes/" + name + ".json";
  auto json = assets_->LoadJson(file);
  Scene& scene = CreateScene(name);
  Awaken(SceneBuilder::BuildScene(scene, *json, assets_->PathOf(file)));
  return scene;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!assets_->Exists("scenes/" + name + ".json")) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not among the game's scenes");
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  pendingLoads_.push_back({name, op, false});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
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
  work.swap(pendingLoads_);
  for (PendingLoad& p : work) {
    if (p.unload) {
      if (Scene* s = GetSceneByName(p.name)) {
        TeardownScene(*s);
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
      p.op->progress = 0.5f;
      pendingLoads_.push_back(std::move(p));
      continue;
    }
    LoadScene(p.name);
    p.op->isDone = true;
    p.op->progress = 1;
  }
}

void Engine::MoveToScene(GameObject& root, Scene& scene) {
  if (root.scene_ == &scene) return;
  std::vector<Ref<GameObject>> order;
  PreOrder(root, order);
  if (root.scene_ && !root.transform().parent()) root.scene_->RemoveRoot(root.transform());
  for (auto& o : order) {
    if (o && o->scene_ != &scene) {
      auto owned = o->scene_->Release(*o);
      scene.Adopt(std::move(owned));
    }
  }
  if (!root.transform().parent()) scene.AddRoot(root.transform());
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& Engine::CreateObject(const std::string& name, Transform* parent) {
  Scene& scene = parent ? *parent->gameObject().scene() : activeScene();
  GameObject& o = scene.Adopt(std::make_unique<GameObject>(name));
  if (parent) {
    o.transform_->parent_ = parent;
    parent->children_.push_back(o.transform_);
  } else {
    scene.AddRoot(o.transform());
  }
  return o;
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
  for (size_t i = 1; i <= scenes_.size(); ++i) {
    const Scene& s = *scenes_[i % scenes_.size()];  // persistent objects last
    for (Transform* r : s.roots()) visit(*r);
  }
}

GameObject* Engine::FindByPath(const std::string& rawPath, bool includeInactive) const {
  std::string path = rawPath;
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string rootName = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  for (size_t i = 1; i <= scenes_.size(); ++i) {
    const Scene& s = *scenes_[i % scenes_.size()];
    for (Transform* r : s.roots()) {
      if (r->gameObject().name != rootName) continue;
      Transform* t = rest.empty() ? r : r->Find(rest);
      if (t && (includeInactive || t->gameObject().activeInHierarchy())) return &t->gameObject();
    }
  }
  return nullptr;
}

void Engine::RunQuitHooks() {
  if (quitHooksRan_) return;
  quitHooksRan_ = true;
  std::vector<Ref<Component>> all;
  ForEachObject([&](GameObject& o) {
    for (const auto& c : o.components()) {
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
void ForEachObject(const std::function<void(GameObject&)>& fn) {
  Engine::Current().ForEachObject(fn);
}

Extensions& ExtensionsOf(Engine& engine) {
  return engine.extensions_;
}

}  // namespace engine
