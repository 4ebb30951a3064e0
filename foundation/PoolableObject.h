#pragma once
#include <functional>
#include <string>
#include <typeinfo>

#include "foundation/ZintBehaviour.h"

namespace ZintGames {

// Everything a pool keeps. A copy is lent with Activate and handed back with Deactivate, never
// switched off or destroyed by its borrower.
class PoolableObject : public ZintBehaviour {
 public:
  // Runs once, on the next Deactivate, and is then cleared.
  std::function<void(PoolableObject&)> OnDeactivate;

  const std::string& Key() const { return _key; }
  void SetKey(std::string key) { _key = std::move(key); }

  // Prepares a copy being taken into use; its object is already active.
  virtual void Init() = 0;
  // Resets a copy being handed back.
  virtual void CleanUp() = 0;

  void Activate();
  void Deactivate();

  // Reports a copy switched off directly; subclasses that override it call this one too.
  void OnDisable() override;

  // The name the pools file a class under: its registered name with "." between namespaces
  // ("ZintGames.Examples.MapObject", "Ball").
  static std::string FullNameOf(const std::type_info& type);
  // The same for a registered name ("ZintGames::Examples::MapObject").
  static std::string FullNameOf(std::string registeredName);
  std::string FullTypeName() const { return FullNameOf(typeid(*this)); }

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
  }

 protected:
  // Puts a handed-back copy under its pool; copies of the effect pool override this.
  virtual void OnSetParent();

 private:
  bool isActive = false;
  std::string _key;
};

}  // namespace ZintGames
