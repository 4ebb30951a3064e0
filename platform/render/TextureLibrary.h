#pragma once
#include <memory>
#include <string>

#include "platform/DrawList2D.h"

namespace engine {

// Textures named by materials: PNG files under the data folder, loaded once per run when
// something first draws them, and a few patterns made in code ("builtin:NAME").
class TextureLibrary {
 public:
  static bool IsBuiltin(const std::string& path);
  static bool BuiltinExists(const std::string& path);
  static std::string BuiltinNames();
  static std::shared_ptr<const Texture> MakeBuiltin(const std::string& path);

  // The texture for a material's path; null (and one error line) when the file cannot be read.
  static std::shared_ptr<const Texture> Get(const std::string& path);

  // Reads a PNG (or any format SDL_image knows) into straight RGBA rows, top row first.
  static std::shared_ptr<Texture> LoadImageFile(const std::string& file, std::string* error);
};

}  // namespace engine
