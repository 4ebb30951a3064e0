#pragma once
// Editor fields: each component and data type declares its fields once, in a static template
// `Fields(F& f)` that calls f.Field("name", &Type::member) and f.Method("Name", &Type::Method).
// The same declaration reads data files, reports their faults and lists callable methods.
//
// This header is what a type needs to declare its fields, name its enumerations and declare a
// reader of its own; it sees JSON only by name. The readers themselves are in
// platform/FieldReader.h, which only the loaders and the type registration include, so a
// component header does not pull the whole JSON library into everything that includes it.
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;
class ReadContext;

// Names of an enumeration's members, in value order, for data files.
template <class E>
struct EnumNames;  // specialise with: static constexpr std::array names{"A", "B"};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::names;
};

// How a value of T is read from data; specialise with
// `static void Read(const Json& j, T& v, ReadContext& ctx);` and define it out of line.
template <class T>
struct Codec;

template <class T>
struct FieldReader;

template <class T>
concept HasFields = requires(FieldReader<T>& r) {
  T::Fields(r);
};

template <class E>
const char* EnumName(E value) {
  const auto& names = EnumNames<E>::names;
  const auto i = static_cast<size_t>(value);
  return i < names.size() ? names[i] : "?";
}

// The readable name of a C++ type, for messages.
std::string DemangledName(const std::type_info& type);

}  // namespace engine
