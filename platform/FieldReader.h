#pragma once
// The readers of editor fields (see platform/Fields.h): included by the loaders and by the
// type registration, not by component headers, since it brings the whole JSON library.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DataError.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {

class ReadContext {
 public:
  std::string file;
  std::string objectPath;
  std::vector<std::string> fieldStack;

  std::string Where() const;
  [[noreturn]] void Fail(const std::string& message) const;

  // A reference to an object of the file being read, resolved once the whole file is built.
  struct PendingRef {
    std::string path;
    std::string where;
    std::string typeName;
    std::function<bool(GameObject*)> assign;
  };
  std::vector<PendingRef> refs;

  // A check that needs the whole build done, such as a call bound to a method of a component
  // on another object: the builder runs it once the outermost file's references are resolved.
  // It returns the fault with its file, object and field, or nothing. A file that patches a
  // template's value reads that value again: the check of the later read replaces the earlier.
  struct PendingCheck {
    const void* value = nullptr;
    std::function<std::string()> fault;
  };
  std::vector<PendingCheck> checks;
};

class FieldScope {
 public:
  FieldScope(ReadContext& ctx, std::string name) : ctx_(ctx) {
    if (!ctx_.fieldStack.empty() && name.front() == '[') {
      ctx_.fieldStack.back() += name;
      appended_ = name.size();
    } else {
      ctx_.fieldStack.push_back(std::move(name));
    }
  }
  ~FieldScope() {
    if (appended_) {
      std::string& s = ctx_.fieldStack.back();
      s.resize(s.size() - appended_);
    } else {
      ctx_.fieldStack.pop_back();
    }
  }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  ReadContext& ctx_;
  size_t appended_ = 0;
};

template <class T>
void ReadValue(const Json& j, T& value, ReadContext& ctx) {
  Codec<T>::Read(j, value, ctx);
}

// The names a type declares, kept without an allocation for the usual few: every component
// read from a file notes all its names, and a scene or a popup holds hundreds of components.
class DeclaredNames {
 public:
  void Add(const char* name) {
    if (count_ < inline_.size()) {
      inline_[count_++] = name;
    } else {
      more_.push_back(name);
    }
  }
  bool Contains(const std::string& key) const {
    for (size_t i = 0; i < count_; ++i) {
      if (key == inline_[i]) return true;
    }
    for (const char* name : more_) {
      if (key == name) return true;
    }
    return false;
  }

 private:
  std::array<const char*, 32> inline_{};
  size_t count_ = 0;
  std::vector<const char*> more_;
};

// Reads the declared fields of `obj` from a JSON object; any other key is a fault, except the
// ones listed in `reserved`.
template <class T>
struct FieldReader {
  const Json& json;
  T& obj;
  ReadContext& ctx;
  DeclaredNames seen;

  template <class C, class M>
  void Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    seen.Add(name);
    auto it = json.find(name);
    if (it == json.end()) return;
    FieldScope scope(ctx, name);
    // A reader that asks the JSON library for the wrong type gets the library's own error; it
    // is still a fault of this file at this field, not of the game.
    try {
      ReadValue(*it, static_cast<C&>(obj).*member, ctx);
    } catch (const Json::exception& e) {
      ctx.Fail(std::string("cannot be read: ") + e.what());
    }
  }
  template <class C>
  void Method(const char* name, void (C::*)()) {
    (void)name;
  }
  void CheckUnknown(std::initializer_list<const char*> reserved) {
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (seen.Contains(it.key())) continue;
      bool ok = false;
      for (const char* r : reserved) ok = ok || it.key() == r;
      if (!ok) {
        FieldScope scope(ctx, it.key());
        ctx.Fail("unknown field");
      }
    }
  }
};

// Collects the methods a type declares.
template <class T>
struct MethodCollector {
  std::vector<std::pair<std::string, std::function<void(T&)>>> methods;
  template <class C, class M>
  void Field(const char*, M C::*) {}
  template <class C>
  void Method(const char* name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    methods.emplace_back(name, [fn](T& t) { (static_cast<C&>(t).*fn)(); });
  }
};

template <HasFields T>
void ReadFields(const Json& j, T& obj, ReadContext& ctx,
                std::initializer_list<const char*> reserved = {}) {
  if (!j.is_object()) ctx.Fail("expected an object");
  FieldReader<T> reader{j, obj, ctx, {}};
  // The checks a type runs over its fields once read (CheckData) look at the JSON too.
  try {
    T::Fields(reader);
    reader.CheckUnknown(reserved);
  } catch (const Json::exception& e) {
    ctx.Fail(std::string("cannot be read: ") + e.what());
  }
}

template <>
struct Codec<bool> {
  static void Read(const Json& j, bool& v, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    v = j.get<bool>();
  }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected a whole number");
    // Above the largest int64_t the reader keeps the number unsigned; read signed, it would wrap.
    if (j.is_number_unsigned() &&
        j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      ctx.Fail("number out of range");
    const auto n = j.get<int64_t>();
    if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        (n > 0 && static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
      ctx.Fail("number out of range");
    v = static_cast<T>(n);
  }
};

// Every fractional number of the game's data (positions, sizes, scales, times, speeds) lies well
// within this; past it, a float no longer tells neighbouring values apart in the sizes the game
// steps through, and no whole number the game counts in holds it.
inline constexpr double kMaxDataNumber = 1e6;

inline void CheckDataNumber(double v, ReadContext& ctx) {
  if (!std::isfinite(v)) ctx.Fail("number out of range");
  if (std::abs(v) > kMaxDataNumber) ctx.Fail("number out of range (beyond -1000000 to 1000000)");
}

template <class T>
requires std::is_floating_point_v<T>
struct Codec<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    CheckDataNumber(j.get<double>(), ctx);
    v = j.get<T>();
  }
};

template <>
struct Codec<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    v = j.get<std::string>();
  }
};

template <int N>
void ReadFloats(const Json& j, float* out, ReadContext& ctx, int minCount = N) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N)
    ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    CheckDataNumber(j[i].get<double>(), ctx);
    out[i] = j[i].get<float>();
  }
}

template <>
struct Codec<Vector2> {
  static void Read(const Json& j, Vector2& v, ReadContext& ctx) { ReadFloats<2>(j, &v.x, ctx); }
};
template <>
struct Codec<Vector3> {
  static void Read(const Json& j, Vector3& v, ReadContext& ctx) { ReadFloats<3>(j, &v.x, ctx); }
};
// Vectors of four are also colours: [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Vector4> {
  static void Read(const Json& j, Vector4& v, ReadContext& ctx);
};
// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
  static void Read(const Json& j, Quaternion& q, ReadContext& ctx) {
    Vector3 e;
    ReadFloats<3>(j, &e.x, ctx);
    q = EulerToQuat(e);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    v.clear();
    v.reserve(j.size());  // references into the elements must stay put once read
    for (size_t i = 0; i < j.size(); ++i) {
      FieldScope scope(ctx, "[" + std::to_string(i) + "]");
      v.emplace_back();
      ReadValue(j[i], v.back(), ctx);
    }
  }
};

template <NamedEnum E>
struct Codec<E> {
  static void Read(const Json& j, E& v, ReadContext& ctx) {
    if (j.is_string()) {
      const auto s = j.get<std::string>();
      const auto& names = EnumNames<E>::names;
      for (size_t i = 0; i < names.size(); ++i) {
        if (s == names[i]) {
          v = static_cast<E>(i);
          return;
        }
      }
    }
    std::string list;
    for (const char* n : EnumNames<E>::names) list += std::string(list.empty() ? "" : ", ") + n;
    ctx.Fail("expected one of: " + list);
  }
};

template <HasFields T>
struct Codec<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx) { ReadFields(j, v, ctx); }
};

// Resolves a path within the file being read to a component of type T (or the object itself).
template <class T>
struct Codec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.Reset();
      return;
    }
    if (!j.is_string()) ctx.Fail("expected an object path or null");
    Ref<T>* slot = &v;
    ctx.refs.push_back(
        {j.get<std::string>(), ctx.Where(), DemangledName(typeid(T)), [slot](GameObject* o) {
           if constexpr (std::is_same_v<T, GameObject>) {
             *slot = Ref<T>(o);
             return true;
           } else {
             T* c = o->GetComponent<T>();
             *slot = Ref<T>(c);
             return c != nullptr;
           }
         }});
  }
};

}  // namespace engine
