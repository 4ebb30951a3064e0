#include "rewards/WinConfetti.h"

#include <algorithm>
#include <cmath>

#include "levelplay/LevelCreator.h"
#include "levelplay/Pod.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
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

engine::Vector2 WinConfetti::Origin() {
  const engine::Rect box = rectTransform().rect();
  engine::Vector2 origin(box.x + box.width / 2, box.y + box.height * 0.62f);
  // Over the pod: its spawn point, or the middle of the screen when that is higher up.
  LevelCreator* creator = LevelCreator::Instance();
  Pod* pod = creator ? creator->CurrentPod() : nullptr;
  engine::Transform* spawn = creator ? creator->GetSpawnPoint() : nullptr;
  engine::Camera* camera = pod ? pod->PodCamera() : nullptr;
  if (spawn && camera) {
    const engine::Vector3 screen = camera->WorldToScreenPoint(spawn->position());
    if (screen.z > 0) {
      const engine::Vector4 local = glm::inverse(transform().localToWorldMatrix()) *
                                    engine::Vector4(screen.x, screen.y, 0, 1);
      origin = engine::Vector2(local.x, std::min(local.y, box.y + box.height * 0.62f));
    }
  }
  return origin;
}

void WinConfetti::Play() {
  const engine::Vector2 origin = Origin();
  std::uniform_real_distribution<float> unit(0, 1);
  for (Piece& p : pieces_) {
    const float spread = (unit(random_) - 0.5f) * 2;  // -1 .. 1 across the throw
    const float angle = glm::radians(90 + 62 * spread);
    const float speed = 900 + 900 * unit(random_);
    p.position = origin + engine::Vector2(spread * 180, (unit(random_) - 0.5f) * 60);
    p.velocity = engine::Vector2(std::cos(angle), std::sin(angle)) * speed;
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
