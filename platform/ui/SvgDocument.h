#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/DrawList2D.h"
#include "platform/GameObject.h"  // DrawList2D.h needs it complete
#include "platform/Math.h"

namespace engine {

// One parsed SVG picture, drawn by librsvg at whatever pixel size the screen needs (in the
// browser build, resampled from its drawing baked at build time: SvgDocumentBaked.cpp).
class SvgDocument {
 public:
  // Null and a reason when the bytes are not a usable SVG; `where` names the source in it.
  static std::shared_ptr<SvgDocument> Parse(std::string_view bytes, const std::string& where,
                                            std::string& error);
  static std::shared_ptr<SvgDocument> Load(const std::string& path, std::string& error);

  // Natural size, in SVG units (one unit is one canvas unit).
  const Vector2& size() const { return size_; }
  // The nine-slice border as left, bottom, right, top, in SVG units. The file gives it on its
  // root element as data-slice="top right bottom left" (or one value for all four sides).
  const Vector4& border() const { return border_; }

  // The whole picture stretched over width x height pixels; null when the size is unusable.
  std::shared_ptr<Texture> Render(int width, int height) const;

  static constexpr int kMaxPixels = 4096;

 private:
  // The drawing: an RsvgHandle (released with g_object_unref), or in the browser build the
  // pixels baked by tools/spritebake.
  std::shared_ptr<void> handle_;
  Vector2 size_{0, 0};
  Vector4 border_{0, 0, 0, 0};
};

}  // namespace engine
