#include "platform/AssetDatabase.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace engine {

namespace {
// Far beyond any file the game ships (ten deep at most), far below what a walk of the tree can
// take on a thread's stack, with sanitizers too.
constexpr int kMaxJsonDepth = 256;

bool ReadWholeFile(const std::string& path, std::string& out) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
  if (!f) return false;
  out.clear();
  char chunk[16384];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) out.append(chunk, got);
  return !std::ferror(f.get());
}
}  // namespace

AssetDatabase& CurrentAssets() {
  return Engine::Current().assets();
}

bool AssetDatabase::Exists(const std::string& relative) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(PathOf(relative), ec);
}

std::shared_ptr<const Json> AssetDatabase::LoadJson(const std::string& relative) {
  if (auto it = json_.find(relative); it != json_.end()) return it->second;
  const std::string path = PathOf(relative);
  // Read whole in one go: a stream per file, with its locale, costs more than the parse of a
  // small file where the code runs slower (the browser).
  std::string text;
  if (!ReadWholeFile(path, text)) throw DataError(path + ": cannot open the file");
  Json parsed;
  try {
    // The parser itself keeps its own stack, but everything that walks the tree afterwards
    // (copies, comparisons, the builders) recurses: a file nested without end must stop here.
    parsed = Json::parse(text, [&](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxJsonDepth)
        throw DataError(path + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels of arrays and objects");
      return true;
    });
  } catch (const Json::parse_error& e) {
    throw DataError(path + ": not valid JSON: " + e.what());
  } catch (const Json::out_of_range& e) {
    // 1e400 and the like: a number no double can hold.
    throw DataError(path + ": a number out of range: " + e.what());
  } catch (const Json::exception& e) {
    throw DataError(path + ": cannot be read: " + e.what());
  }
  auto shared = std::make_shared<const Json>(std::move(parsed));
  json_[relative] = shared;
  return shared;
}

std::shared_ptr<const Template> AssetDatabase::FindTemplate(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  const size_t hash = name.find('#');
  const std::string fileName = name.substr(0, hash);
  const std::string relative = "templates/" + fileName + ".json";
  if (fileName.empty() || fileName.find("..") != std::string::npos || !Exists(relative))
    return nullptr;
  std::shared_ptr<const Json> root = MadeJson(relative);
  const Json* node = root.get();
  std::string nodePath = fileName;
  if (node->is_object()) {
    if (auto n = node->find("name"); n != node->end()) {
      if (!n->is_string()) throw DataError(PathOf(relative) + ": field 'name': expected a string");
      nodePath = n->get<std::string>();
    }
  }
  if (hash != std::string::npos) {
    // A child of the template: "Name#Child/Grandchild".
    const std::string childPath = name.substr(hash + 1);
    size_t start = 0;
    while (node && start <= childPath.size()) {
      const size_t slash = childPath.find('/', start);
      const std::string part =
          childPath.substr(start, slash == std::string::npos ? slash : slash - start);
      const Json* next = nullptr;
      if (node->contains("children") && (*node)["children"].is_array()) {
        for (const Json& c : (*node)["children"]) {
          if (!c.is_object()) continue;
          // A child named by something other than a string is no child of that name; the
          // builder reports it when it reads the file.
          auto n = c.find("name");
          if (n != c.end() && n->is_string() && n->get_ref<const std::string&>() == part) next = &c;
        }
      }
      node = next;
      nodePath += "/" + part;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    if (!node) return nullptr;
  }
  auto tmpl = std::make_shared<const Template>(name, PathOf(relative), root, node, nodePath);
  templates_[name] = tmpl;
  return tmpl;
}

std::shared_ptr<const Json> AssetDatabase::MadeJson(const std::string& relative) {
  auto source = LoadJson(relative);
  if (!source->is_object() || !source->contains("maker")) return source;
  if (auto it = made_.find(relative); it != made_.end()) return it->second;
  ReadContext ctx;
  ctx.file = PathOf(relative);
  const Json& name = (*source)["maker"];
  const TemplateMaker* maker =
      name.is_string() ? TypeRegistry::Global().FindTemplateMaker(name.get<std::string>())
                       : nullptr;
  if (!maker) {
    FieldScope scope(ctx, "maker");
    ctx.Fail(name.is_string() ? "no template maker named '" + name.get<std::string>() + "'"
                              : "expected the name of a template maker");
  }
  Json made;
  try {
    made = (*maker)(*source, ctx);
  } catch (const Json::exception& e) {
    // A maker reads through the field readers; anything the JSON library throws past them is
    // still a fault of this file.
    throw DataError(ctx.file + ": cannot be read: " + e.what());
  }
  auto shared = std::make_shared<const Json>(std::move(made));
  made_[relative] = shared;
  return shared;
}

std::shared_ptr<const Template> AssetDatabase::GetTemplate(const std::string& name) {
  auto t = FindTemplate(name);
  if (!t)
    throw DataError(PathOf("templates/" + name.substr(0, name.find('#')) + ".json") +
                    ": no template named '" + name + "'");
  return t;
}

void Codec<TemplateRef>::Read(const Json& j, TemplateRef& v, ReadContext& ctx) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v = TemplateRef();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a template name");
  auto t = CurrentAssets().FindTemplate(j.get<std::string>());
  if (!t) ctx.Fail("no template named '" + j.get<std::string>() + "'");
  v = TemplateRef(std::move(t));
}

}  // namespace engine
