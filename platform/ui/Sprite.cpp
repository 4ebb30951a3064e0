/*
 * Turns sprite names into shared picture assets and keeps the textures drawn from them. The
 * library holds one asset per file path, and an asset parses its SVG on first use and stores one
 * texture per pixel size. Each use stamps a texture with the library's generation, which EndPass
 * advances, and textures whose stamp falls too far behind are evicted. Names come in through
 * Sprite::Load, which logs a missing picture, or through the data-file codec, which reports it to
 * its context.
 */
#include "platform/ui/Sprite.h"

#include <filesystem>

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/SvgDocument.h"

namespace engine {

namespace {
// Counted in calls to EndPass, not in seconds.
constexpr uint64_t kKeepGenerations = 120;
}

const SvgDocument* SpriteAsset::document() const {
  // Set before loading so that a failure is remembered too: a broken file is read and logged once,
  // not at each query.
  if (!tried_) {
    tried_ = true;
    std::string error;
    document_ = SvgDocument::Load(path_, error);
    if (!document_) Log::Error("Sprite '" + name_ + "': " + error);
  }
  return document_.get();
}

Vector2 SpriteAsset::size() const {
  const SvgDocument* d = document();
  return d ? d->size() : Vector2(0);
}

Vector4 SpriteAsset::border() const {
  const SvgDocument* d = document();
  return d ? d->border() : Vector4(0);
}

std::shared_ptr<const Texture> SpriteAsset::TextureOfSize(int width, int height) const {
  const SvgDocument* d = document();
  if (!d) return nullptr;
  const uint64_t now = SpriteLibrary::Get().generation();
  auto it = textures_.find({width, height});
  if (it == textures_.end()) {
    // A null result is cached as well, so a size that cannot be drawn is not tried again until it
    // is evicted.
    it = textures_.emplace(std::make_pair(width, height), Cached{d->Render(width, height), now})
             .first;
  }
  // Hits must refresh the stamp too, or a texture drawn in every pass would be evicted.
  it->second.used = now;
  return it->second.texture;
}

void SpriteAsset::Evict(uint64_t generation) const {
  for (auto it = textures_.begin(); it != textures_.end();) {
    it = it->second.used < generation ? textures_.erase(it) : std::next(it);
  }
}

Sprite Sprite::Load(const std::string& name) {
  Engine* e = Engine::CurrentOrNull();
  const std::string dataDir = e ? e->assets().dataDir() : std::string("data");
  auto asset = SpriteLibrary::Get().Find(dataDir, name);
  if (!asset) {
    Log::Error("Sprite '" + name + "' not found: expected the file " +
               SpriteLibrary::PathOf(dataDir, name));
  }
  return Sprite(asset);
}

SpriteLibrary& SpriteLibrary::Get() {
  static SpriteLibrary library;
  return library;
}

// Checks the name part by part between slashes: "ui/coin" passes, "ui//coin" and "../coin" do not.
bool SpriteLibrary::IsValidName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string part =
        name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string SpriteLibrary::PathOf(const std::string& dataDir, const std::string& name) {
  return dataDir + "/sprites/" + name + ".svg";
}

std::shared_ptr<const SpriteAsset> SpriteLibrary::Find(const std::string& dataDir,
                                                       const std::string& name) {
  if (!IsValidName(name)) return nullptr;
  const std::string path = PathOf(dataDir, name);
  if (auto it = assets_.find(path); it != assets_.end()) return it->second;
  std::error_code ec;
  // A miss is not stored, so a file added later is found by the next call.
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  auto asset = std::make_shared<const SpriteAsset>(name, path);
  assets_[path] = asset;
  return asset;
}

void SpriteLibrary::EndPass() {
  // The first test keeps the unsigned subtraction from wrapping. At generation 150, textures last
  // used before 30 go.
  if (generation_ > kKeepGenerations && generation_ % 30 == 0) {
    for (const auto& [path, asset] : assets_) asset->Evict(generation_ - kKeepGenerations);
  }
  ++generation_;
}

void SpriteLibrary::Clear() {
  // Sprites that still hold an asset keep it alive, but a later Find creates a new one that
  // compares unequal.
  assets_.clear();
  generation_ = 1;
}

void Codec<Sprite>::Read(const Json& j, Sprite& v, ReadContext& ctx) {
  if (j.is_null()) {
    v = Sprite();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected the name of a sprite under sprites/");
  const std::string name = j.get<std::string>();
  if (name.empty()) {
    v = Sprite();
    return;
  }
  const std::string dataDir = CurrentAssets().dataDir();
  // Tested apart from Find, which returns null both for a bad name and for a missing file.
  if (!SpriteLibrary::IsValidName(name)) ctx.Fail("'" + name + "' is not a sprite name");
  auto asset = SpriteLibrary::Get().Find(dataDir, name);
  if (!asset) {
    ctx.Fail("no sprite named '" + name + "' (expected the file " +
             SpriteLibrary::PathOf(dataDir, name) + ")");
  }
  v = Sprite(asset);
}

}  // namespace engine
