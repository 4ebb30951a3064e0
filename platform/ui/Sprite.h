#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/DrawList2D.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"  // DrawList2D.h needs it complete
#include "platform/Math.h"

namespace engine {

class SvgDocument;

// One picture file, data/sprites/NAME.svg, read on first use and drawn at the pixel sizes the
// screen asks for; each size is kept while it is being drawn.
class SpriteAsset {
 public:
  SpriteAsset(std::string name, std::string path)
      : name_(std::move(name)), path_(std::move(path)) {}

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  // Null (after one error line) when the file is missing or not a readable picture.
  const SvgDocument* document() const;
  // Natural size and nine-slice border (left, bottom, right, top), in canvas units.
  Vector2 size() const;
  Vector4 border() const;
  // The picture stretched over width x height pixels, cached per size.
  std::shared_ptr<const Texture> TextureOfSize(int width, int height) const;
  // Drops the sizes not drawn since `generation`.
  void Evict(uint64_t generation) const;

 private:
  struct Cached {
    std::shared_ptr<const Texture> texture;
    uint64_t used = 0;
  };
  std::string name_;
  std::string path_;
  mutable std::shared_ptr<SvgDocument> document_;
  mutable bool tried_ = false;
  mutable std::map<std::pair<int, int>, Cached> textures_;
};

// A reference to a picture, as images and data files name it ("coin" for data/sprites/coin.svg).
class Sprite {
 public:
  Sprite() = default;
  explicit Sprite(std::shared_ptr<const SpriteAsset> asset) : asset_(std::move(asset)) {}
  // The named picture of the running game's data; empty (with an error line) when missing.
  static Sprite Load(const std::string& name);

  const SpriteAsset* asset() const { return asset_.get(); }
  std::string name() const { return asset_ ? asset_->name() : std::string(); }
  explicit operator bool() const { return asset_ != nullptr; }
  bool operator==(const Sprite& o) const { return asset_ == o.asset_; }

 private:
  std::shared_ptr<const SpriteAsset> asset_;
};

// Every picture the game has asked for, by file path.
class SpriteLibrary {
 public:
  static SpriteLibrary& Get();
  // Null when the name is not a plain relative name or the file does not exist.
  std::shared_ptr<const SpriteAsset> Find(const std::string& dataDir, const std::string& name);
  static std::string PathOf(const std::string& dataDir, const std::string& name);
  static bool IsValidName(const std::string& name);
  // One drawing pass: sizes not drawn for a while are dropped at its end.
  uint64_t generation() const { return generation_; }
  void EndPass();
  void Clear();

 private:
  std::map<std::string, std::shared_ptr<const SpriteAsset>> assets_;
  uint64_t generation_ = 1;
};

template <>
struct Codec<Sprite> {
  static void Read(const Json& j, Sprite& v, ReadContext& ctx);
};

}  // namespace engine
