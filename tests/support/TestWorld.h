#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace testing_support {

// A running engine for one test: in-memory store, fixed seed, frames stepped by hand.
class TestWorld : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override { engine.reset(); }

  // Starts (or restarts) the engine; `dataDir` defaults to the test fixtures.
  void Boot(engine::EngineOptions options = Defaults());
  static engine::EngineOptions Defaults();
  // The same on the game's own data files.
  static engine::EngineOptions GameDefaults();

  // Runs `frames` frames of `seconds` each.
  void Step(int frames = 1, float seconds = 1.0f / 60.0f);
  // Runs frames of 1/60 s until `seconds` of game time have passed.
  void RunFor(float seconds);

  // A press and release at the middle of the UI object `o`, each in its own frame, through the
  // input step, as a player's finger gives them (the engine needs its input system).
  // `beforeRelease` runs between the two frames; the click is the first thing of the second.
  void Tap(const engine::GameObject& o, const std::function<void()>& beforeRelease = {});
  // The same on the object at `path`, which must be there.
  void Tap(const std::string& path);
  // The middle of a UI object on screen, in pixels.
  static engine::Vector2 CentreOf(const engine::GameObject& o);

  engine::GameObject& Make(const std::string& name, engine::Transform* parent = nullptr) {
    return engine->CreateObject(name, parent);
  }

  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
