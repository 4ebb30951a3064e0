#include "platform/tween/TweenEngine.h"

#include <utility>

#include "platform/Engine.h"
#include "platform/PerEngine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace engine {

namespace {
// The engine's tweens, kept in its extension slot; emptied when the engine shuts down.
struct InstalledTweens {
  std::unique_ptr<TweenEngine> tweens;
};
}  // namespace

TweenEngine& TweenEngine::Current() {
  Engine& e = Engine::Current();
  InstalledTweens& installed = PerEngine<InstalledTweens>(e);
  if (installed.tweens) return *installed.tweens;
  installed.tweens = std::make_unique<TweenEngine>();
  e.AddSystem(FrameStep::Tweens, [&e, &installed] {
    if (installed.tweens) installed.tweens->Step(e.deltaTime(), e.unscaledDeltaTime());
  });
  e.AddShutdownHook([&installed] {
    if (!installed.tweens) return;
    // Callbacks may hold the last references to game state: let go of them before the
    // engine's objects are gone for good.
    auto dying = std::move(installed.tweens);
    dying->KillAll();
  });
  return *installed.tweens;
}

TweenEngine* TweenEngine::CurrentOrNull() {
  Engine* e = Engine::CurrentOrNull();
  const InstalledTweens* installed = e ? e->FindExtension<InstalledTweens>() : nullptr;
  return installed ? installed->tweens.get() : nullptr;
}

TweenEngine::~TweenEngine() {
  for (auto& t : tweens_) t->Release();
  for (auto& s : sequences_) s->Release();
}

void TweenEngine::Add(std::shared_ptr<Tween> tween) {
  tweens_.push_back(std::move(tween));
}

void TweenEngine::Add(std::shared_ptr<Sequence> sequence) {
  sequences_.push_back(std::move(sequence));
}

void TweenEngine::Step(float dt, float unscaledDt) {
  ++serial_;
  stepping_ = true;
  // Sequences made before this step start now; their first tweens advance below.
  const size_t sequenceCount = sequences_.size();
  for (size_t i = 0; i < sequenceCount; ++i) {
    Sequence* s = sequences_[i].get();  // kept alive by the list until Compact
    if (s->TargetDead()) {
      s->Kill();
    } else if (!s->started_ && !s->paused_ && !s->killed_) {
      s->Start();
    }
  }
  // Tweens made by callbacks during this step wait for the next one.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = tweens_[i].get();  // kept alive by the list until Compact
    if (t->finished_ || t->lastStep_ == serial_) continue;
    if (t->TargetDead()) {
      t->Kill();
      continue;
    }
    if (t->Frozen() || t->EffectivelyPaused()) continue;
    t->lastStep_ = serial_;
    t->Advance(t->ignoreTimeScale_ ? unscaledDt : dt);
  }
  stepping_ = false;
  Compact();
}

void TweenEngine::Compact() {
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) {
    if (!t->finished_) return false;
    t->Release();
    return true;
  });
  std::erase_if(sequences_, [](const std::shared_ptr<Sequence>& s) {
    if (!s->Done()) return false;
    s->Release();
    return true;
  });
}

void TweenEngine::KillAll() {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    std::shared_ptr<Sequence> s = sequences_[i];
    s->Kill();
  }
  for (size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<Tween> t = tweens_[i];
    t->Kill();
  }
  // The lists shrink only at the end of a step: callers up the stack may still be inside one
  // of these tweens.
}

int TweenEngine::ActiveCount() const {
  int n = 0;
  for (const auto& t : tweens_) n += t->IsActive() ? 1 : 0;
  return n;
}

void TweenEngine::ForEachActive(const std::function<void(Tween&)>& fn) const {
  // Callers may kill or add tweens from `fn`; new ones are not visited.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<Tween> t = tweens_[i];
    if (t->IsActive()) fn(*t);
  }
}

}  // namespace engine
