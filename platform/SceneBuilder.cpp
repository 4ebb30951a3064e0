#include "platform/SceneBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/AssetDatabase.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace engine {

namespace {
constexpr int kMaxTemplateDepth = 16;
// Levels of objects below a root. Loading, activation, destruction and drawing all walk the
// tree recursively; a file nested thousands deep would take the stack with it.
constexpr int kMaxObjectDepth = 64;
constexpr float kMaxScale = 1000;

// Ancestors of an object made under `parent`, counted up to one past the limit.
int DepthBelow(const Transform* parent) {
  // A null parent gives 0 and a root gives 1. The walk stops at 65, which is enough to know the
  // limit is passed.
  int depth = 0;
  for (const Transform* t = parent; t && depth <= kMaxObjectDepth; t = t->parent()) ++depth;
  return depth;
}
}  // namespace

struct SceneBuilder::Builder {
  Scene& scene;
  int depth = 0;
  // The checks of every file read in this build, the templates it holds included: a template's
  // object may get the component a check looks for from the file that holds the template.
  std::vector<ReadContext::PendingCheck> checks;

  // Files are kept from the innermost template out, so a later check of a value is the one of
  // the file that patched it.
  void Keep(ReadContext& ctx) {
    for (auto& c : ctx.checks) {
      if (c.value) std::erase_if(checks, [&](const auto& old) { return old.value == c.value; });
      checks.push_back(std::move(c));
    }
    ctx.checks.clear();
  }

  void RunChecks() {
    for (const auto& c : checks) {
      const std::string fault = c.fault();
      if (!fault.empty()) throw DataError(fault);
    }
    checks.clear();
  }

  // Hands the object to the scene first, then links both ends of the parent relation by hand, as
  // the last child. An object without a parent is not yet a root here; BuildScene and
  // BuildTemplate register it once it is built.
  GameObject& NewObject(Transform* parent) {
    auto owned = std::make_unique<GameObject>();
    owned->loading_ = true;
    GameObject& o = scene.Adopt(std::move(owned));
    if (parent) {
      o.transform_->parent_ = parent;
      parent->children_.push_back(o.transform_);
    }
    return o;
  }

  void ReadComponents(GameObject& o, const Json& list, ReadContext& ctx) {
    FieldScope scope(ctx, "components");
    if (!list.is_array()) ctx.Fail("expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& cj = list[i];
      FieldScope item(ctx, "[" + std::to_string(i) + "]");
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        ctx.Fail("a component needs a \"type\"");
      const std::string type = cj["type"].get<std::string>();
      const TypeInfo* info = TypeRegistry::Global().Find(type);
      if (!info || !info->create) ctx.Fail("unknown component type '" + type + "'");
      // An instance of a template patches the template's component of the same type.
      Component* target = nullptr;
      // Both lookups, by name and by C++ type, must yield the same TypeInfo address to match, so a
      // component of a derived type does not count. With several matches the last one is patched.
      for (const auto& c : o.components()) {
        if (TypeRegistry::Global().Find(std::type_index(typeid(*c))) == info) target = c.get();
      }
      if (!target) target = &o.Attach(info->create(), false);
      FieldScope typeScope(ctx, type);
      // A missing "enabled" leaves the flag alone, so a patched component keeps the template's
      // setting.
      if (auto e = cj.find("enabled"); e != cj.end()) {
        if (!e->is_boolean()) {
          FieldScope f(ctx, "enabled");
          ctx.Fail("expected true or false");
        }
        target->enabled_ = e->get<bool>();
      }
      info->read(*target, cj, ctx);
    }
  }

  void ReadTransform(GameObject& o, const Json& j, ReadContext& ctx) {
    Transform& t = o.transform();
    if (auto it = j.find("position"); it != j.end()) {
      FieldScope s(ctx, "position");
      ReadValue(*it, t.localPosition_, ctx);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
      FieldScope s(ctx, "rotation");
      ReadValue(*it, t.localRotation_, ctx);
    }
    if (auto it = j.find("scale"); it != j.end()) {
      FieldScope s(ctx, "scale");
      if (it->is_number()) {
        float k = 1;
        ReadValue(*it, k, ctx);
        t.localScale_ = Vector3(k);
      } else {
        ReadValue(*it, t.localScale_, ctx);
      }
      // Far past any object the game shows; the walks of an object's extent (the pod's panel
      // cut, physics shapes) are sized for the scales of a scene, not for a million times one.
      const Vector3& k = t.localScale_;
      if (std::max({std::abs(k.x), std::abs(k.y), std::abs(k.z)}) > kMaxScale)
        ctx.Fail("expected a scale from -" + std::to_string(static_cast<int>(kMaxScale)) + " to " +
                 std::to_string(static_cast<int>(kMaxScale)));
    }
    t.Moved();
  }

  GameObject& Build(const Json& j, Transform* parent, ReadContext& ctx) {
    // The JSON library's own errors (a reader asking for the wrong type) are faults of this
    // file at this object, like every other.
    try {
      return BuildObject(j, parent, ctx);
    } catch (const Json::exception& e) {
      ctx.Fail(std::string("cannot be read: ") + e.what());
    }
  }

  GameObject& BuildObject(const Json& j, Transform* parent, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object");
    static const char* kKeys[] = {"name",     "tag",      "layer",  "active",
                                  "position", "rotation", "scale",  "components",
                                  "children", "template", "comment"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) {
        FieldScope s(ctx, it.key());
        ctx.Fail("unknown object key");
      }
    }
    if (DepthBelow(parent) >= kMaxObjectDepth)
      ctx.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) +
               " levels of \"children\"");
    GameObject* built = nullptr;
    const std::string savedPath = ctx.objectPath;
    if (auto t = j.find("template"); t != j.end()) {
      if (!t->is_string()) {
        FieldScope s(ctx, "template");
        ctx.Fail("expected a template name");
      }
      auto tmpl = Engine::Current().assets().FindTemplate(t->get<std::string>());
      if (!tmpl) {
        // The error names the object the file describes, by the name the file gives it.
        if (auto n = j.find("name"); n != j.end() && n->is_string())
          ctx.objectPath = (savedPath.empty() ? "" : savedPath + "/") + n->get<std::string>();
        FieldScope s(ctx, "template");
        ctx.Fail("no template named '" + t->get<std::string>() + "'");
      }
      if (++depth > kMaxTemplateDepth)
        ctx.Fail("templates nest too deeply (a template uses itself?)");
      built = &BuildFromTemplate(*tmpl, parent);
      --depth;
    } else {
      built = &NewObject(parent);
    }
    GameObject& o = *built;
    if (auto it = j.find("name"); it != j.end()) {
      FieldScope s(ctx, "name");
      ReadValue(*it, o.name, ctx);
    }
    ctx.objectPath = (savedPath.empty() ? "" : savedPath + "/") + o.name;
    if (auto it = j.find("tag"); it != j.end()) {
      FieldScope s(ctx, "tag");
      ReadValue(*it, o.tag, ctx);
    }
    if (auto it = j.find("layer"); it != j.end()) {
      FieldScope s(ctx, "layer");
      std::string layer;
      ReadValue(*it, layer, ctx);
      o.layer = LayerMask::NameToLayer(layer);
      if (o.layer < 0) ctx.Fail("unknown layer '" + layer + "'");
    }
    if (auto it = j.find("active"); it != j.end()) {
      FieldScope s(ctx, "active");
      ReadValue(*it, o.activeSelf_, ctx);
    }
    ReadTransform(o, j, ctx);
    if (auto it = j.find("components"); it != j.end()) ReadComponents(o, *it, ctx);
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) {
        FieldScope s(ctx, "children");
        ctx.Fail("expected an array of objects");
      }
      for (const Json& child : *it) Build(child, &o.transform(), ctx);
    }
    ctx.objectPath = savedPath;
    return o;
  }

  GameObject& BuildFromTemplate(const Template& tmpl, Transform* parent) {
    ReadContext ctx;
    ctx.file = tmpl.file();
    const std::string& node = tmpl.nodePath();
    const size_t cut = node.rfind('/');
    ctx.objectPath = cut == std::string::npos ? "" : node.substr(0, cut);
    GameObject& root = Build(tmpl.json(), parent, ctx);
    Resolve(ctx, {&root}, node);
    Keep(ctx);
    return root;
  }

  // Turns the recorded paths into objects. An empty templateRoot means scene paths, whose first
  // part names one of the roots; otherwise roots holds the one object built for that node.
  static void Resolve(ReadContext& ctx, const std::vector<GameObject*>& roots,
                      const std::string& templateRoot) {
    for (const auto& ref : ctx.refs) {
      GameObject* target = nullptr;
      std::string path = ref.path;
      if (!templateRoot.empty()) {
        // Template paths start at the file's root object. A copy of a child of a template
        // cannot reach the objects around that child: those references stay empty.
        if (path == templateRoot || path.rfind(templateRoot + "/", 0) == 0) {
          // With templateRoot "Panel", the path "Panel/Row/Icon" looks up "Row/Icon" under the
          // copy. The slash in the prefix test keeps "Panel2/Icon" from matching.
          Transform* t = path == templateRoot
                             ? &roots[0]->transform()
                             : roots[0]->transform().Find(path.substr(templateRoot.size() + 1));
          target = t ? &t->gameObject() : nullptr;
        } else if (templateRoot.find('/') != std::string::npos) {
          continue;
        }
      } else {
        // Roots may share a name, so one that lacks the rest of the path is passed over and the
        // next of that name is tried.
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* r : roots) {
          if (r->name != first) continue;
          Transform* t = slash == std::string::npos ? &r->transform()
                                                    : r->transform().Find(path.substr(slash + 1));
          if (t) {
            target = &t->gameObject();
            break;
          }
        }
      }
      if (!target) throw DataError(ref.where + ": no object at path '" + ref.path + "'");
      if (!ref.assign(target))
        throw DataError(ref.where + ": the object '" + ref.path + "' has no " + ref.typeName);
    }
    ctx.refs.clear();
  }
};

std::vector<Ref<GameObject>> SceneBuilder::BuildScene(Scene& scene, const Json& json,
                                                      const std::string& file) {
  ReadContext ctx;
  ctx.file = file;
  if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array())
    ctx.Fail("a scene file needs an \"objects\" array");
  Builder b{scene};
  std::vector<GameObject*> roots;
  for (const Json& o : json["objects"]) {
    GameObject& root = b.Build(o, nullptr, ctx);
    scene.AddRoot(root.transform());
    roots.push_back(&root);
  }
  Builder::Resolve(ctx, roots, "");
  b.Keep(ctx);
  b.RunChecks();
  std::vector<Ref<GameObject>> out(roots.begin(), roots.end());
  return out;
}

GameObject& SceneBuilder::BuildTemplate(const Template& tmpl, Scene& scene, Transform* parent) {
  Builder b{scene};
  GameObject& root = b.BuildFromTemplate(tmpl, parent);
  if (!parent) scene.AddRoot(root.transform());
  b.RunChecks();
  return root;
}

}  // namespace engine
