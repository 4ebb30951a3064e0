#pragma once
#include <string>

#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Objects.h"
#include "platform/PerEngine.h"

namespace ZintGames {

// One live instance per manager type, found on demand and set up once through Init.
template <class T>
class MonoSingleton : public ZintBehaviour {
 public:
  static T* Instance() {
    State& s = engine::PerEngine<State>();
    if (!s.m_Instance) {
      s.m_Instance = engine::FindObjectOfType<T>();
      if (!s.m_Instance) return nullptr;
    }
    if (!s._isInitialized) {
      s._isInitialized = true;
      s.m_Instance->Init();
    }
    return s.m_Instance.Get();
  }

  virtual void Init() {}

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
  }

 protected:
  void Awake() override {
    State& s = engine::PerEngine<State>();
    T* self = static_cast<T*>(this);
    if (!s.m_Instance) {
      s.m_Instance = self;
    } else if (s.m_Instance.Get() != self) {
      engine::Log::Error("Another instance of " + FullTypeName() +
                         " is already exist! Destroying self...");
      engine::DestroyImmediate(*this);
      return;
    }
    if (s._isInitialized) return;
    engine::GameObject::DontDestroyOnLoad(gameObject());
    s._isInitialized = true;
    s.m_Instance->Init();
  }

  void OnApplicationQuit() override { engine::PerEngine<State>().m_Instance.Reset(); }

  // Only the registered instance's end makes the next Instance read search and set up again;
  // a duplicate that removes itself must not make the survivor run Init twice.
  void OnDestroy() override {
    State& s = engine::PerEngine<State>();
    if (!s.m_Instance || s.m_Instance.Get() == static_cast<T*>(this)) s._isInitialized = false;
  }

 private:
  std::string FullTypeName() const {
    std::string name = TypeName();
    for (size_t i = name.find("::"); i != std::string::npos; i = name.find("::", i)) {
      name.replace(i, 2, ".");
    }
    return name;
  }

  // The instance and whether it was set up, kept by the engine: a new run finds and sets up
  // its own.
  struct State {
    engine::Ref<T> m_Instance;
    bool _isInitialized = false;
  };
};

}  // namespace ZintGames
