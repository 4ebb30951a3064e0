#pragma once
#include <memory>
#include <string>

#include "platform/Engine.h"

// The game as the program starts it with --headless, over a chosen data folder and save file
// (empty: an in-memory store): the engine with its physics, UI, silent audio and input. A DataError
// is the game refusing its data, the one failure a fuzz input may cause: the program reports it and
// exits; the harness moves on to the next input.
class HeadlessGame {
 public:
  explicit HeadlessGame(const std::string& dataDir, const std::string& savePath = "");
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  engine::Engine& engine() { return *engine_; }
  // The start-up check of every scene and template, the boot scene, then `frames` frames of
  // 1/60 s in which a player starts the level and drops a ball, and the quit hooks; false when
  // the data was refused.
  bool Play(int frames);
  // Frames of 1/60 s on whatever has been loaded; a DataError goes to the caller.
  void Step(int frames);

 private:
  std::unique_ptr<engine::Engine> engine_;
};
