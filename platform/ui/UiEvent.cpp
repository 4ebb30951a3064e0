#include "platform/ui/UiEvent.h"

#include "platform/Component.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace engine {

namespace {
Component* Receiver(const PersistentCall& call) {
  GameObject* o = call.target.Get();
  if (!o) return nullptr;
  for (const auto& c : o->components()) {
    // An empty component name skips this filter, so the first component in the object's order that
    // has the method wins.
    if (!call.component.empty() && c->TypeName() != call.component) continue;
    if (TypeRegistry::Global().FindMethod(*c, call.method)) return c.get();
  }
  return nullptr;
}
}  // namespace

std::string UiEvent::Check(const PersistentCall& call) {
  if (!call.target) return "its target object is gone";
  if (call.method.empty()) return "it names no method";
  if (Receiver(call)) return {};
  const std::string where = call.target->transform().Path();
  if (!call.component.empty())
    return "no component '" + call.component + "' with a method '" + call.method + "' on '" +
           where + "'";
  return "no component with a method '" + call.method + "' on '" + where + "'";
}

void UiEvent::Invoke(const std::string& owner) const {
  // Copied: a call may change the list (or destroy the owner).
  const std::vector<PersistentCall> calls = persistent_;
  const Action<> listeners = listeners_;
  for (const PersistentCall& call : calls) {
    Component* c = Receiver(call);
    if (!c) {
      // A call that cannot be made is logged and passed over; the rest still run.
      Log::Error(owner + ": cannot call '" + call.method + "': " + Check(call));
      continue;
    }
    Ref<Component> alive(c);
    if (auto fn = TypeRegistry::Global().FindMethod(*c, call.method)) fn(*c);
  }
  listeners.Invoke();
}

void Codec<UiEvent>::Read(const Json& j, UiEvent& v, ReadContext& ctx) {
  ReadValue(j, v.persistent_, ctx);
  // A misspelt method stops the load rather than the first tap on the button: checked once the
  // whole build is done, when the target holds every component it is going to have.
  struct Read {
    std::string where;
    bool named;  // the data gave a target path
  };
  std::vector<Read> reads;
  for (size_t i = 0; i < v.persistent_.size(); ++i) {
    FieldScope item(ctx, "[" + std::to_string(i) + "]");
    auto target = j[i].find("target");
    reads.push_back({ctx.Where(), target != j[i].end() && target->is_string()});
  }
  if (reads.empty()) return;
  ctx.checks.push_back({&v, [&v, reads = std::move(reads)]() -> std::string {
                          for (size_t i = 0; i < reads.size(); ++i) {
                            const PersistentCall& call = v.persistent_[i];
                            std::string problem;
                            if (!call.target) {
                              // A copy of a template's child cannot reach the objects around it.
                              if (!reads[i].named) problem = "the call names no target object";
                            } else {
                              problem = UiEvent::Check(call);
                            }
                            if (!problem.empty()) return reads[i].where + ": " + problem;
                          }
                          return {};
                        }});
}

}  // namespace engine
