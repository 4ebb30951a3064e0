#pragma once
#include <memory>
#include <string>
#include <utility>

#include "platform/Fields.h"

namespace engine {

// A data asset named by its path under data/ (without ".json"). Its reader is in
// platform/AssetDatabase.h, which reads the asset.
template <HasFields T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::string path, std::shared_ptr<const T> asset)
      : path_(std::move(path)), asset_(std::move(asset)) {}
  const T* get() const { return asset_.get(); }
  const T* operator->() const { return asset_.get(); }
  const T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::shared_ptr<const T> asset_;
};

}  // namespace engine
