/*
 * Parses SVG bytes with librsvg and rasterises them into RGBA textures. Load reads a file and
 * hands its bytes to Parse, which creates the handle, settles the natural size and reads the slice
 * border; if one of these fails, the result is null and `error` holds the reason. Render draws the
 * kept handle through a temporary cairo surface and converts the pixels, so it relies on the
 * non-zero size that Parse has checked.
 */
#include "platform/ui/SvgDocument.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {

// Reads data-slice="..." from the root element; false when present but malformed.
bool ReadSlice(std::string_view bytes, Vector4& border, std::string& error) {
  // A plain text search, not an XML parse: it looks no further than the first '>' after "<svg", so
  // a data-slice on a child element is not picked up.
  const size_t root = bytes.find("<svg");
  if (root == std::string_view::npos) return true;
  const size_t end = bytes.find('>', root);
  const std::string_view tag =
      bytes.substr(root, end == std::string_view::npos ? bytes.npos : end - root);
  const size_t at = tag.find("data-slice=\"");
  // A missing attribute is no error; the border keeps its zeros.
  if (at == std::string_view::npos) return true;
  // 12 is the length of the text data-slice=" including the quote.
  const size_t start = at + 12;
  const size_t close = tag.find('"', start);
  if (close == std::string_view::npos) {
    error = "data-slice has no closing quote";
    return false;
  }
  std::istringstream in{std::string(tag.substr(start, close - start))};
  std::vector<float> v;
  float x;
  while (in >> x) v.push_back(x);
  // Reading stops at the first thing that is not a number, so not being at the end means stray
  // text, as in "4px".
  if (!in.eof() || (v.size() != 1 && v.size() != 4)) {
    error = "data-slice needs one or four numbers (top right bottom left)";
    return false;
  }
  for (float f : v) {
    if (f < 0 || !std::isfinite(f)) {
      error = "data-slice values cannot be negative";
      return false;
    }
  }
  if (v.size() == 1) v = {v[0], v[0], v[0], v[0]};
  // "1 2 3 4" means top 1, right 2, bottom 3, left 4 and is stored as (4, 3, 2, 1).
  border = Vector4(v[3], v[2], v[1], v[0]);  // left, bottom, right, top
  return true;
}

}  // namespace

std::shared_ptr<SvgDocument> SvgDocument::Parse(std::string_view bytes, const std::string& where,
                                                std::string& error) {
  GError* gerror = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                                 bytes.size(), &gerror);
  if (!handle) {
    error = where + ": not a readable SVG picture";
    if (gerror) {
      error += std::string(" (") + gerror->message + ")";
      g_error_free(gerror);
    }
    return nullptr;
  }
  auto doc = std::make_shared<SvgDocument>();
  // From here the document owns the handle, so the early returns below release it as well.
  doc->handle_ = std::shared_ptr<void>(handle, [](void* h) { g_object_unref(h); });
  gdouble w = 0;
  gdouble h = 0;
  // Fails when width or height cannot be turned into pixels, for example percentages; the viewBox
  // then gives the size.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    gboolean hasWidth = false;
    gboolean hasHeight = false;
    gboolean hasViewBox = false;
    RsvgLength width{};
    RsvgLength height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    if (hasViewBox) {
      w = viewBox.width;
      h = viewBox.height;
    }
  }
  // Written as a negated test so that NaN is refused along with zero and negatives.
  if (!(w > 0) || !(h > 0)) {
    error = where + ": the SVG picture has no size (give its root a width and height)";
    return nullptr;
  }
  doc->size_ = Vector2(static_cast<float>(w), static_cast<float>(h));
  std::string sliceError;
  if (!ReadSlice(bytes, doc->border_, sliceError)) {
    error = where + ": " + sliceError;
    return nullptr;
  }
  return doc;
}

std::shared_ptr<SvgDocument> SvgDocument::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the SVG file '" + path + "'";
    return nullptr;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  return Parse(bytes.str(), path, error);
}

std::shared_ptr<Texture> SvgDocument::Render(int width, int height) const {
  // The limit on each side also bounds the memory: 4096 x 4096 pixels of four bytes are 64 MiB.
  if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through the status of a surface object, never a null pointer, and that
  // object still has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  // The axes scale separately, which stretches the picture: 64 x 32 units drawn at 128 x 128
  // pixels scale by 2 and 4.
  cairo_scale(cr, width / static_cast<double>(size_.x), height / static_cast<double>(size_.y));
  const RsvgRectangle viewport{0, 0, size_.x, size_.y};
  GError* gerror = nullptr;
  const bool ok =
      rsvg_handle_render_document(static_cast<RsvgHandle*>(handle_.get()), cr, &viewport, &gerror);
  if (gerror) g_error_free(gerror);
  cairo_destroy(cr);
  // Pending drawing must reach the pixel memory before it is read directly below.
  cairo_surface_flush(surface);
  std::shared_ptr<Texture> tex;
  if (ok) {
    tex = std::make_shared<Texture>();
    tex->width = width;
    tex->height = height;
    tex->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows can be padded, so they are stepped by the stride in bytes rather than by width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      uint8_t* out = tex->rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
      for (int x = 0; x < width; ++x) {
        // Cairo keeps premultiplied ARGB in native byte order; textures are straight RGBA.
        const uint32_t p = row[x];
        const uint32_t a = p >> 24;
        // Divides the alpha back out, with a / 2 added to round: c = 64 at a = 128 gives 16384 /
        // 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
        const auto unmul = [a](uint32_t c) {
          return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
        };
        out[x * 4 + 0] = unmul((p >> 16) & 0xff);
        out[x * 4 + 1] = unmul((p >> 8) & 0xff);
        out[x * 4 + 2] = unmul(p & 0xff);
        out[x * 4 + 3] = static_cast<uint8_t>(a);
      }
    }
  }
  // Destroyed only now because `data` points into the surface.
  cairo_surface_destroy(surface);
  return tex;
}

}  // namespace engine
