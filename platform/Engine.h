#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/ComponentType.h"
#include "platform/Extensions.h"
#include "platform/GameObject.h"
#include "platform/Objects.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Routines.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Timers.h"
#include "platform/Transform.h"

namespace engine {

class Store;
class AssetDatabase;
class ObjectLifecycle;
class Template;

// The frame steps at which backends (input, physics, tweens, render) plug in.
enum class FrameStep { Input, Physics, Tweens, Render, EndOfFrame, Count };

struct EngineOptions {
  std::string dataDir = "data";
  // Empty: an in-memory settings store.
  std::string savePath;
  bool headless = true;
  bool editor = false;
  uint64_t seed = 1;
  int screenWidth = 540;
  int screenHeight = 960;
};

struct AsyncOperation {
  bool isDone = false;
  float progress = 0;
  // Runs in the frame a scene load completes, right after the scene is built and awake.
  std::function<void()> loaded;
};

// One running game: its scenes, clock, timers, routines and backends; `Frame` is the one place
// that shows the order of a frame. The object model's lifecycle (hooks, start and update lists,
// the destruction queue) is its own (platform/ObjectLifecycle.h). The game's static accessors
// (Time, SceneManager, PlayerPrefs and the rest) reach the current engine.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  static Engine& Current();
  static Engine* CurrentOrNull();

  const EngineOptions& options() const { return options_; }
  Store& store() { return *store_; }
  AssetDatabase& assets() { return *assets_; }

  // One frame of `realSeconds`; game time advances by that times the time scale (capped).
  void Frame(float realSeconds);
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  // Runs the quit hooks of every component once.
  void RunQuitHooks();

  using SystemFn = std::function<void()>;
  void AddSystem(FrameStep step, SystemFn fn);
  // A hook run for each fixed step of 0.02 s; the physics backend steps the world there.
  void SetFixedStep(std::function<void(float)> fn) { fixedStep_ = std::move(fn); }
  // Lets backends drop their caches when their world goes away.
  void AddShutdownHook(std::function<void()> fn) { shutdown_.push_back(std::move(fn)); }

  // State of this engine's run, a backend's or the game's, one per type (platform/Extensions.h).
  template <class T>
  T* FindExtension() const {
    return extensions_.Find<T>();
  }
  template <class T>
  T& SetExtension(std::unique_ptr<T> ext) {
    return extensions_.Set(std::move(ext));
  }

  // Builds every scene and template under the data folder once, without running any hook, so
  // a faulty file stops start-up with its DataError instead of failing in the middle of play.
  void CheckData();

  // Scenes.
  Scene& LoadScene(const std::string& name);  // additive, at once
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  // A scene load or unload asked for in the background has not finished yet.
  bool scenesLoading() const { return !pendingLoads_.empty(); }
  // Scenes the game counts (the scene of objects kept across loads is not among them).
  int sceneCount() const;
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByName(const std::string& name) const;
  Scene& activeScene() const;
  Scene& persistentScene();
  Scene& CreateScene(const std::string& name);
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

  // Objects.
  GameObject& CreateObject(const std::string& name, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void Destroy(GameObject& object, float delay);
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);

  // The first component that is a T on the objects VisitObjects hands over, in its order; the
  // scenes' indexes of components by class give the same answer without the walk.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return ComponentAs<T>(FirstComponent(TestFor<T>(), includeInactive));
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<Component*> found;
    CollectComponents(TestFor<T>(), includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(ComponentAs<T>(c));
    return out;
  }
  Component* FirstComponent(const TypeTest& test, bool includeInactive) const;
  void CollectComponents(const TypeTest& test, bool includeInactive,
                         std::vector<Component*>& out) const;
  // Visits every object of every scene in hierarchy order.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;
  // The same in the same order, but without `includeInactive` an inactive object's branch is
  // skipped whole rather than each of its objects asked, and `fn` stops the walk by returning
  // false. False when it was stopped.
  bool VisitObjects(const std::function<bool(GameObject&)>& fn, bool includeInactive) const;
  GameObject* FindByPath(const std::string& path, bool includeInactive = false) const;

  // Clock.
  float deltaTime() const { return clock_.deltaTime; }
  float unscaledDeltaTime() const { return clock_.unscaledDeltaTime; }
  double time() const { return clock_.time; }
  double unscaledTime() const { return clock_.unscaledTime; }
  // Seconds of game time the frames have run, counting those while game time was held.
  double frameTime() const { return clock_.frameTime; }
  // Seconds of the wall clock since the engine was made, whatever the frames claimed.
  double realtimeSinceStartup() const;
  int64_t frameCount() const { return clock_.frameCount; }
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  int targetFrameRate = -1;
  int sleepTimeout = -2;  // the system default until the game sets one
  int screenWidth;
  int screenHeight;
  // What of the screen a notch or a home bar covers, once the host or the command line said.
  std::optional<ScreenInsets> safeArea;

  // Who holds game time. Each holder lets go of its own hold only, so a pause that ends under
  // a video does not wake the game behind it.
  enum class TimeHolder : uint8_t { Video = 1, Pause = 2 };
  // Game time stands still while it is held, as a phone suspends a game behind a full-screen
  // video: deltaTime reads 0, so physics, timers, routines' game-time waits and tweens do not
  // advance (tweens that ignore the time scale run on real time). Frames still run (input,
  // real time, the frame count and frameTime go on), so whatever covers the game keeps its
  // own clock.
  void HoldGameTime(bool held, TimeHolder holder = TimeHolder::Video) {
    const auto bit = static_cast<uint8_t>(holder);
    gameTimeHolds_ = held ? (gameTimeHolds_ | bit) : (gameTimeHolds_ & ~bit);
  }
  bool gameTimeHeld() const { return gameTimeHolds_ != 0; }
  bool gameTimeHeldBy(TimeHolder holder) const {
    return (gameTimeHolds_ & static_cast<uint8_t>(holder)) != 0;
  }

  // Named timers and routines, which components start and stop.
  Timers& timers() { return timers_; }
  Routines& routines() { return routines_; }

  // Runs the created and activated hooks of objects built without them (by SceneBuilder).
  void Awaken(GameObject& root);
  void Awaken(const std::vector<Ref<GameObject>>& roots);

 private:
  friend Extensions& ExtensionsOf(Engine& engine);
  friend class ObjectLifecycle;  // finds the running engine's

  struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    bool unload;
    int stage = 0;
  };

  void AdvancePendingLoads();
  void RunFixedSteps();
  void RunSystems(FrameStep step);

  EngineOptions options_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<AssetDatabase> assets_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // [0]: objects kept across loads
  std::vector<SystemFn> systems_[static_cast<int>(FrameStep::Count)];
  std::function<void(float)> fixedStep_;
  std::vector<std::function<void()>> shutdown_;
  Extensions extensions_;
  std::vector<PendingLoad> pendingLoads_;
  Clock clock_;
  Timers timers_{clock_};
  Routines routines_{clock_};
  std::unique_ptr<ObjectLifecycle> lifecycle_;  // the object model's hooks and lists
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  bool quitHooksRan_ = false;
  uint8_t gameTimeHolds_ = 0;
};

}  // namespace engine
