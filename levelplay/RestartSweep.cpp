#include "levelplay/RestartSweep.h"

#include <algorithm>

#include "levelplay/Ball.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

float RestartSweep::ScaleAt(float t) {
  if (t <= 0) return 1;
  if (t >= kShrinkSeconds) return 0;
  const float k = t / kShrinkSeconds;
  // A quick swell, then down to nothing with an accelerating ease: a pop, not a fade.
  if (k < 0.3f) return 1 + 0.15f * (k / 0.3f);
  // Runs from 0 to 1 over the last 70% and meets the swell at 1.15. At t = 0.104, k is 0.65 and u
  // is 0.5, giving 1.15 * 0.75 = 0.8625.
  const float u = (k - 0.3f) / 0.7f;
  return 1.15f * (1 - u * u);
}

void RestartSweep::Start() {
  MakeGhosts();
}

void RestartSweep::MakeGhosts() {
  if (made_) return;
  // Set before the template check, so a missing template is warned about once and the slots stay
  // empty.
  made_ = true;
  if (!ghost) {
    engine::Log::Warning("RestartSweep: no ghost template; restarts empty the pod at once");
    return;
  }
  for (Slot& slot : slots_) {
    engine::GameObject& made = engine::Instantiate(*ghost, &transform());
    made.SetActive(false);
    slot.object = &made;
  }
}

void RestartSweep::Capture(const std::vector<engine::Ref<Ball>>& balls) {
  MakeGhosts();
  size_t used = 0;
  for (const auto& ref : balls) {
    Ball* ball = ref.Get();
    if (!ball || !ball->gameObject().activeInHierarchy()) continue;
    engine::MeshFilter* filter = ball->MeshFilterBallObject();
    engine::MeshRenderer* renderer = ball->MeshRendererBallObject();
    if (!filter || !renderer || !filter->sharedMesh()) continue;
    // A stand-in still popping from an earlier restart is reused last.
    Slot* slot = nullptr;
    for (size_t i = used; i < slots_.size() && !slot; ++i) {
      if (slots_[i].object && !slots_[i].object->activeSelf()) {
        // Taken slots are packed at the front, so the sort and the delays below touch only indices
        // 0 to used - 1 and leave running pops alone.
        std::swap(slots_[i], slots_[used]);
        slot = &slots_[used];
      }
    }
    if (!slot) break;
    ++used;
    engine::GameObject& object = *slot->object;
    const engine::Transform& look = renderer->transform();
    object.transform().SetPosition(look.position());
    object.transform().SetRotation(look.rotation());
    slot->scale = look.lossyScale();
    object.transform().SetLocalScale(slot->scale);
    if (auto* f = object.GetComponent<engine::MeshFilter>()) f->SetSharedMesh(filter->sharedMesh());
    if (auto* r = object.GetComponent<engine::MeshRenderer>())
      r->SetSharedMaterial(renderer->sharedMaterial());
    slot->height = look.position().y;
    slot->age = 0;
    object.SetActive(true);
  }
  if (used == 0) return;
  // From the top of the pile down, the way a player's eye reads it emptying.
  std::sort(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(used),
            [](const Slot& a, const Slot& b) { return a.height > b.height; });
  // Up to 13 slots the 0.02 cap holds (0.26 / 13). With 40 the gap is 0.0065, so the last pop
  // starts at 0.2535 and ends at 0.4135, inside kMaxSeconds.
  const float stagger =
      std::min(kMaxStagger, (kMaxSeconds - kShrinkSeconds) / static_cast<float>(used));
  for (size_t i = 0; i < used; ++i) slots_[i].delay = stagger * static_cast<float>(i);
}

int RestartSweep::Showing() const {
  int n = 0;
  for (const Slot& slot : slots_) n += slot.object && slot.object->activeSelf() ? 1 : 0;
  return n;
}

void RestartSweep::Update() {
  const float dt = engine::Time::deltaTime();
  for (Slot& slot : slots_) {
    if (!slot.object || !slot.object->activeSelf()) continue;
    slot.age += dt;
    const float t = slot.age - slot.delay;
    if (t >= kShrinkSeconds) {
      slot.object->SetActive(false);
      continue;
    }
    slot.object->transform().SetLocalScale(slot.scale * ScaleAt(t));
  }
}
