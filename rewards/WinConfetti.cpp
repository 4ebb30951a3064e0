#include "rewards/WinConfetti.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace {

// Bright party colours that read on every backdrop of the palette.
constexpr std::array<engine::Color, 7> kColours{{{1.00f, 0.33f, 0.36f, 1},
                                                 {1.00f, 0.80f, 0.16f, 1},
                                                 {0.22f, 0.82f, 0.45f, 1},
                                                 {0.20f, 0.67f, 1.00f, 1},
                                                 {0.70f, 0.42f, 1.00f, 1},
                                                 {1.00f, 0.55f, 0.85f, 1},
                                                 {1.00f, 1.00f, 1.00f, 1}}};
constexpr float kGravity = 1500;  // canvas units a second, each second
constexpr float kDrag = 1.6f;     // paper slows quickly in air
constexpr float kFadeSeconds = 0.45f;

}  // namespace

void WinConfetti::Celebrate() {
  if (WinConfetti* confetti = engine::FindObjectOfType<WinConfetti>()) confetti->Play();
}

void WinConfetti::Awake() {
  engine::Graphic::Awake();
  vertices_.reserve(static_cast<size_t>(kPieces) * 6);
  SetRaycastTarget(false);
}

float WinConfetti::LaunchSpeedFor(float height) {
  // Paper slowed by drag climbs h(v) = v/k - g/k^2 ln(1 + k v / g); h grows with v, so halve
  // the interval until it holds the speed that tops out at the height.
  float low = 0, high = 20000;
  for (int i = 0; i < 32; ++i) {
    const float v = (low + high) / 2;
    const float h = v / kDrag - kGravity / (kDrag * kDrag) * std::log1p(kDrag * v / kGravity);
    (h < height ? low : high) = v;
  }
  return (low + high) / 2;
}

void WinConfetti::Play() {
  // Two poppers at the bottom corners fire up and inwards. Every arc tops out below the band
  // where a popup's title sits, so the celebration fills the screen around the win card's middle
  // and never hides the words it celebrates.
  const engine::Rect box = rectTransform().rect();
  std::uniform_real_distribution<float> unit(0, 1);
  int index = 0;
  for (Piece& p : pieces_) {
    const bool left = index++ % 2 == 0;
    const float inward = left ? 1.0f : -1.0f;
    const float apex = box.height * (kLowestApex + (kHighestApex - kLowestApex) * unit(random_));
    const float reach = box.width * (0.12f + 0.45f * unit(random_));
    p.position = engine::Vector2(left ? box.x : box.x + box.width,
                                 box.y + box.height * (0.04f + 0.08f * unit(random_)));
    p.velocity =
        engine::Vector2(inward * reach * kDrag, LaunchSpeedFor(apex - (p.position.y - box.y)));
    p.size = engine::Vector2(16 + 10 * unit(random_), 26 + 16 * unit(random_));
    p.angle = unit(random_) * glm::two_pi<float>();
    p.spin = (unit(random_) - 0.5f) * 14;
    p.flip = unit(random_) * glm::two_pi<float>();
    p.flipRate = 6 + 8 * unit(random_);
    p.age = 0;
    p.lifetime = kSeconds - 0.8f * unit(random_);
    p.colour =
        static_cast<int>(unit(random_) * kColours.size()) % static_cast<int>(kColours.size());
  }
  live_ = kPieces;
}

void WinConfetti::Update() {
  if (live_ == 0) return;
  // Unscaled: the celebration plays on while a popup pauses the game.
  const float dt = std::min(engine::Time::unscaledDeltaTime(), 0.05f);
  const float slow = std::exp(-kDrag * dt);
  int live = 0;
  for (Piece& p : pieces_) {
    if (p.age >= p.lifetime) continue;
    p.age += dt;
    p.velocity.y -= kGravity * dt;
    p.velocity *= slow;
    // Paper falls no faster than it can flutter, swaying as it goes.
    p.velocity.y = std::max(p.velocity.y, -420.0f);
    p.position += p.velocity * dt;
    p.position.x += std::sin(p.flip * 0.5f) * 40 * dt;
    p.angle += p.spin * dt;
    p.flip += p.flipRate * dt;
    if (p.age < p.lifetime) ++live;
  }
  live_ = live;
}

float WinConfetti::TopOfPieces() {
  const engine::Matrix4 toWorld = transform().localToWorldMatrix();
  float top = -std::numeric_limits<float>::infinity();
  for (const Piece& p : pieces_) {
    if (p.age >= p.lifetime) continue;
    const float reach = glm::length(p.size) * 0.5f;
    top = std::max(top, (toWorld * engine::Vector4(p.position.x, p.position.y + reach, 0, 1)).y);
  }
  return top;
}

void WinConfetti::Draw(const engine::GraphicDrawContext& ctx) {
  if (live_ == 0) return;
  vertices_.clear();
  const engine::Vector2 uv(0);
  for (const Piece& p : pieces_) {
    if (p.age >= p.lifetime) continue;
    engine::Color c = kColours[static_cast<size_t>(p.colour)];
    // The far side of the paper is a little darker as it turns over.
    const float turn = std::cos(p.flip);
    const float shade = turn >= 0 ? 1.0f : 0.78f;
    c = engine::Color(c.x * shade, c.y * shade, c.z * shade,
                      ctx.alpha * std::clamp((p.lifetime - p.age) / kFadeSeconds, 0.0f, 1.0f));
    const engine::Vector2 half(p.size.x * 0.5f * std::max(std::abs(turn), 0.15f), p.size.y * 0.5f);
    const float cs = std::cos(p.angle), sn = std::sin(p.angle);
    const auto corner = [&](float sx, float sy) {
      const engine::Vector2 local(sx * half.x * cs - sy * half.y * sn,
                                  sx * half.x * sn + sy * half.y * cs);
      const engine::Vector4 s =
          ctx.toScreen * engine::Vector4(p.position.x + local.x, p.position.y + local.y, 0, 1);
      return engine::Vertex2D{engine::Vector2(s.x, s.y), uv, c};
    };
    const engine::Vertex2D a = corner(-1, -1), b = corner(1, -1), d = corner(1, 1),
                           e = corner(-1, 1);
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
  }
  ctx.list.Triangles(nullptr, vertices_);
}
