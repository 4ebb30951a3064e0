/*
 * Evaluates key-framed curves and reads clips from JSON, given either as an inline object or as
 * the path of a clip file. Both forms pass through Check, which turns the text from Problem into
 * an error tied to a field. Evaluate depends on the rising key times enforced there, since it
 * finds its place among the keys by binary search.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/AssetDatabase.h"

namespace engine {

Vector3 AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return Vector3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // A finite time that gets here lies strictly between the first and last key, so both neighbours
  // exist. With keys at 0, 2 and 6, time 3 picks 2 and 6, and u is 0.25.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  const float span = b.time - a.time;
  const float u = span > 0 ? (time - a.time) / span : 1.0f;
  return glm::mix(a.value, b.value, u);
}

float AnimationClip::length() const {
  float len = 0;
  for (const AnimationCurve& c : curves) {
    if (!c.keys.empty()) len = std::max(len, c.keys.back().time);
  }
  return len;
}

std::string AnimationClip::Problem() const {
  for (size_t i = 0; i < curves.size(); ++i) {
    const AnimationCurve& c = curves[i];
    const std::string at = "curves[" + std::to_string(i) + "].keys";
    if (c.keys.empty()) return at + ": a curve needs at least one key";
    for (size_t k = 0; k < c.keys.size(); ++k) {
      const float t = c.keys[k].time;
      if (!std::isfinite(t) || t < 0)
        return at + ": key " + std::to_string(k) + " has a time below 0";
      // Equal times are refused too: 0, 1, 1 fails at key 2.
      if (k > 0 && !(t > c.keys[k - 1].time))
        return at + ": key times must rise (key " + std::to_string(k) + " does not)";
    }
  }
  return {};
}

namespace {
void Check(const AnimationClip& clip, ReadContext& ctx) {
  const std::string problem = clip.Problem();
  if (problem.empty()) return;
  // The field part holds no ": " of its own, so the first match is the separator.
  const size_t colon = problem.find(": ");
  FieldScope scope(ctx, problem.substr(0, colon));
  ctx.Fail(problem.substr(colon + 2));
}
}  // namespace

void Codec<std::shared_ptr<const AnimationClip>>::Read(const Json& j,
                                                       std::shared_ptr<const AnimationClip>& v,
                                                       ReadContext& ctx) {
  if (j.is_object()) {
    auto clip = std::make_shared<AnimationClip>();
    ReadFields(j, *clip, ctx);
    if (clip->name.empty()) ctx.Fail("a clip needs a \"name\"");
    Check(*clip, ctx);
    v = std::move(clip);
    return;
  }
  if (!j.is_string() || j.get<std::string>().empty())
    ctx.Fail("expected a clip object or the path of a clip file (\"animations/NAME\")");
  const std::string path = j.get<std::string>();
  std::shared_ptr<const AnimationClip> loaded;
  try {
    loaded = CurrentAssets().LoadAsset<AnimationClip>(path);
    ReadContext fileCtx;
    fileCtx.file = CurrentAssets().PathOf(path + ".json");
    Check(*loaded, fileCtx);
  } catch (const DataError& e) {
    ctx.Fail("cannot use clip '" + path + "': " + e.what());
  }
  if (loaded->name.empty()) {
    // The loaded clip is const and may be shared, so the name goes into a copy. "animations/Open"
    // becomes "Open"; a path without a slash is used whole, because npos + 1 wraps to 0.
    auto named = std::make_shared<AnimationClip>(*loaded);
    named->name = path.substr(path.rfind('/') + 1);
    loaded = std::move(named);
  }
  v = std::move(loaded);
}

}  // namespace engine
