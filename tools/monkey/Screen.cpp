/*
 * Takes a snapshot of what a player could see and press at one moment. LookAt gathers the targets,
 * popups and modes, then has the pod and balls projected into canvas units, the ones a script's
 * touch expects. Key reduces a snapshot to a string under which Progress files what was tried, and
 * Describe words it for a report.
 */
#include "tools/monkey/Screen.h"

#include <algorithm>

#include "app/ObjectPaths.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "levelplay/Ball.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/LevelManager.h"
#include "levelplay/Pod.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace monkey {

namespace {

// The scale a script's `touch` multiplies its canvas coordinates by.
float CanvasScale(engine::Engine& e) {
  auto* canvas = e.FindObjectOfType<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // Positions are divided by the scale, so zero or less falls back to 1.
  return scale > 0 ? scale : 1.0f;
}

std::optional<engine::Vector2> OnCanvas(engine::Camera* camera, engine::Vector3 world,
                                        float scale) {
  if (!camera) return std::nullopt;
  const engine::Vector3 screen = camera->WorldToScreenPoint(world);
  // Undoes the multiplication that touch applies: at scale 2, pixel 300 becomes 150 here and lands
  // on 300 again.
  return engine::Vector2(screen.x / scale, screen.y / scale);
}

void FindPodAndBalls(engine::Engine& e, Screen& s, float scale) {
  engine::Camera* camera = engine::Camera::main();
  if (auto* pod = e.FindObjectOfType<Pod>(); pod && camera) {
    const auto& outline = pod->BackOutline();
    const engine::Vector3 at = pod->transform().position();
    std::vector<engine::Vector2> corners;
    if (outline.empty()) {
      // Without an outline, a square of two world units around the pod's position stands in for
      // it.
      corners = {{at.x - 1, at.y - 1}, {at.x + 1, at.y + 1}};
    } else {
      corners = outline;
    }
    // Starts inside out, so the first projected corner sets both ends. If none is projected, or
    // the area is flat, the test below fails and the screen has no pod.
    Area area{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const engine::Vector2& c : corners) {
      if (auto p = OnCanvas(camera, engine::Vector3(c.x, c.y, at.z), scale)) {
        area.min = engine::Vector2(std::min(area.min.x, p->x), std::min(area.min.y, p->y));
        area.max = engine::Vector2(std::max(area.max.x, p->x), std::max(area.max.y, p->y));
      }
    }
    if (area.min.x < area.max.x && area.min.y < area.max.y) s.pod = area;
  }
  if (LevelManager* level = LevelManager::Instance()) {
    for (const auto& ball : level->ActiveBallList()) {
      if (!ball || !ball->gameObject().activeInHierarchy()) continue;
      // With no main camera this gives nothing, and the list of balls stays empty.
      if (auto p = OnCanvas(camera, ball->transform().position(), scale)) s.balls.push_back(*p);
    }
  }
}

}  // namespace

Screen LookAt(engine::Engine& e) {
  Screen s;
  const float scale = CanvasScale(e);
  s.canvasSize = engine::Vector2(static_cast<float>(e.screenWidth) / scale,
                                 static_cast<float>(e.screenHeight) / scale);
  for (engine::GameObject* o : ActiveObjects(e)) {
    if (!o->GetComponent<engine::RectTransform>()) continue;
    const auto* button = o->GetComponent<engine::Button>();
    // A disabled button does not count as one, but its object is still a target if it has a
    // pointer handler.
    const bool isButton = button && button->enabled();
    const bool takesPress = o->GetComponent<engine::IPointerDownHandler>() ||
                            o->GetComponent<engine::IPointerClickHandler>();
    if (!isButton && !takesPress) continue;
    Target t;
    t.path = IndexedPathOf(e, *o);
    // A target that merely handles pointer events has no greyed state, so it counts as
    // interactable.
    t.interactable = !isButton || button->IsInteractable();
    t.spawner = o->GetComponent<BallSpawner>() != nullptr;
    // rfind with position 0 tests for a prefix: the video's own objects are told by the root of
    // their path.
    t.onVideo = t.path.rfind("AdVideo", 0) == 0;
    s.targets.push_back(std::move(t));
  }
  if (auto* manager = ZintGames::Popup::PopupManager::Instance()) {
    for (const auto& p : manager->activePopups) {
      if (p) s.popups.push_back(p->gameObject().name);
    }
  }
  if (const auto* network = e.FindExtension<engine::AdNetwork>())
    s.videoShowing = network->showing();
  if (LevelManager* level = LevelManager::Instance()) {
    s.boomMode = level->isBoomMode;
    s.challenge = level->IsChallenge();
  }
  FindPodAndBalls(e, s, scale);
  return s;
}

// Two looks at the same screen must give the same key, or tries would be filed under different
// screens. Paths are therefore sorted, while popups keep their order. Greyed state, balls and the
// challenge flag are left out, so a button turning grey is no new screen. PopupMarket over targets
// B and A gives "|PopupMarket,||A,B,".
std::string Screen::Key() const {
  std::vector<std::string> paths;
  paths.reserve(targets.size());
  for (const Target& t : targets) paths.push_back(t.path);
  std::sort(paths.begin(), paths.end());
  std::string key = videoShowing ? "video|" : "|";
  for (const std::string& p : popups) key += p + ",";
  key += boomMode ? "|boom|" : "||";
  for (const std::string& p : paths) key += p + ",";
  return key;
}

// Unlike the key, this keeps targets in the order they were found and marks the greyed ones, since
// it is meant to be read and not compared.
std::string Screen::Describe() const {
  std::string out = "popups [";
  for (size_t i = 0; i < popups.size(); ++i) out += (i ? ", " : "") + popups[i];
  out += "], buttons [";
  for (size_t i = 0; i < targets.size(); ++i) {
    out += (i ? ", " : "") + targets[i].path + (targets[i].interactable ? "" : " (greyed)");
  }
  out += "]";
  if (videoShowing) out += ", a video on screen";
  if (boomMode) out += ", boom mode";
  if (challenge) out += ", a challenge";
  out += ", " + std::to_string(balls.size()) + " balls in play";
  return out;
}

}  // namespace monkey
