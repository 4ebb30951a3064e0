#pragma once
#include <string>

#include "foundation/ZintBehaviour.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace ZintGames {

// One live instance per manager type, found on demand and set up once through Init.
template <class T>
class MonoSingleton : public ZintBehaviour {
 public:
  static T* Instance() {
    if (!m_Instance) {
      m_Instance = engine::FindObjectOfType<T>();
      if (!m_Instance) return nullptr;
    }
    if (!_isInitialized) {
      _isInitialized = true;
      m_Instance->Init();
    }
    return m_Instance.Get();
  }

  virtual void Init() {}

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
  }

 protected:
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (!m_Instance) {
      m_Instance = self;
    } else if (m_Instance.Get() != self) {
      engine::Log::Error("Another instance of " + FullTypeName() +
                         " is already exist! Destroying self...");
      engine::DestroyImmediate(*this);
      return;
    }
    if (_isInitialized) return;
    engine::GameObject::DontDestroyOnLoad(gameObject());
    _isInitialized = true;
    m_Instance->Init();
  }

  void OnApplicationQuit() override { m_Instance.Reset(); }

  // Only the registered instance's end makes the next Instance read search and set up again;
  // a duplicate that removes itself must not make the survivor run Init twice.
  void OnDestroy() override {
    if (!m_Instance || m_Instance.Get() == static_cast<T*>(this)) _isInitialized = false;
  }

 private:
  std::string FullTypeName() const {
    std::string name = TypeName();
    for (size_t i = name.find("::"); i != std::string::npos; i = name.find("::", i)) {
      name.replace(i, 2, ".");
    }
    return name;
  }

  static inline engine::Ref<T> m_Instance;
  static inline bool _isInitialized = false;
};

}  // namespace ZintGames
