#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/AssetRef.h"
#include "platform/FieldReader.h"
#include "platform/Template.h"

namespace engine {

// Reads and caches the game's data files: scenes, templates and data assets. A loader's
// header: it brings the field readers (platform/FieldReader.h).
class AssetDatabase {
 public:
  explicit AssetDatabase(std::string dataDir) : dataDir_(std::move(dataDir)) {}

  const std::string& dataDir() const { return dataDir_; }
  std::string PathOf(const std::string& relative) const { return dataDir_ + "/" + relative; }

  // Parses a JSON file under the data folder; a missing or malformed file is a DataError.
  std::shared_ptr<const Json> LoadJson(const std::string& relative);
  bool Exists(const std::string& relative) const;
  // "Ball0" or "pods/Cup#Walls/Left"; null when the template file does not exist.
  std::shared_ptr<const Template> FindTemplate(const std::string& name);
  std::shared_ptr<const Template> GetTemplate(const std::string& name);  // DataError if missing

  // A data asset of type T read from data/PATH.json, shared by everyone who names it.
  template <HasFields T>
  std::shared_ptr<const T> LoadAsset(const std::string& path) {
    const std::string key = std::string(typeid(T).name()) + "|" + path;
    if (auto it = assets_.find(key); it != assets_.end())
      return std::any_cast<std::shared_ptr<const T>>(it->second);
    auto json = LoadJson(path + ".json");
    auto asset = std::make_shared<T>();
    ReadContext ctx;
    ctx.file = PathOf(path + ".json");
    ctx.objectPath = path;
    ReadFields(*json, *asset, ctx, {"$schema"});
    if (!ctx.refs.empty()) ctx.Fail("data assets cannot refer to scene objects");
    std::shared_ptr<const T> shared = asset;
    assets_[key] = shared;
    return shared;
  }

 private:
  // A template file as it is built: the file itself, or what its maker makes of it.
  std::shared_ptr<const Json> MadeJson(const std::string& relative);

  std::string dataDir_;
  std::map<std::string, std::shared_ptr<const Json>> json_;
  std::map<std::string, std::shared_ptr<const Json>> made_;
  std::map<std::string, std::shared_ptr<const Template>> templates_;
  std::map<std::string, std::any> assets_;
};

AssetDatabase& CurrentAssets();

template <HasFields T>
struct Codec<AssetRef<T>> {
  static void Read(const Json& j, AssetRef<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v = {};
      return;
    }
    if (!j.is_string()) ctx.Fail("expected the path of a data file");
    const auto path = j.get<std::string>();
    try {
      v = AssetRef<T>(path, CurrentAssets().LoadAsset<T>(path));
    } catch (const DataError& e) {
      ctx.Fail(std::string("cannot use '") + path + "': " + e.what());
    }
  }
};

}  // namespace engine
