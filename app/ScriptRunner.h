#pragma once
#include <string>
#include <vector>

#include "app/Script.h"

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

// Plays a script's actions through the same input path as a player, between frames. The first
// action waits until the boot scene has brought in the game's scenes and they have started.
class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptAction> actions, std::string fileName, engine::Renderer* renderer)
      : actions_(std::move(actions)), fileName_(std::move(fileName)), renderer_(renderer) {}

  enum class Status { Running, Done, Failed };
  // Called before every frame; queues input and does the file work of the actions now due.
  Status BeforeFrame(engine::Engine& engine);
  const std::string& error() const { return error_; }
  // Adds an action after the last one, for a driver that decides its actions as it goes (the
  // random player of tools/monkey); the actions play exactly as they would from a file.
  void Append(ScriptAction action) { actions_.push_back(std::move(action)); }
  void SetRenderer(engine::Renderer* renderer) { renderer_ = renderer; }

 private:
  Status Fail(const ScriptAction& a, const std::string& why);
  bool ScreenPointOf(engine::Engine& engine, const std::string& path, engine::Vector2& out,
                     std::string& why) const;
  static bool GameReady(engine::Engine& engine);

  std::vector<ScriptAction> actions_;
  std::string fileName_;
  engine::Renderer* renderer_;  // null when headless
  bool ready_ = false;          // the game's scenes are in: the first action may run
  size_t next_ = 0;
  double waitUntil_ = -1;
  bool releasePending_ = false;
  engine::Vector2 releaseAt_{};
  std::string error_;
};
