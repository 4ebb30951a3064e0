#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared by an object and every reference to it; the object clears it as it dies, so stale
// references read as null instead of dangling.
struct Handle {
  Object* object = nullptr;
};

// Base of everything a Ref can point at: game objects and components.
class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::shared_ptr<Handle>& handle() const { return handle_; }
  uint64_t GetInstanceID() const { return id_; }

 private:
  std::shared_ptr<Handle> handle_;
  uint64_t id_;
};

}  // namespace engine
