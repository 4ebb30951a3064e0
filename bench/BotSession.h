#pragma once
// The bot playing from a fresh save, headless, as `poddrop --headless --autoplay N --seed S`
// plays (with `--ads MODE` and the bot's choices when they are given): what PlayBench times and
// SoakBench measures.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "BenchSetup.h"
#include "app/Autoplay.h"
#include "game/GameStart.h"
#include "platform/Engine.h"

namespace bench {

struct BotSession {
  // `name` tells the save folders of the benchmarks apart. The game is booted to its boot scene,
  // and the bot is set to play `levels` levels without printing them.
  BotSession(const std::string& name, int levels, uint64_t seed, Autoplay::Choices choices = {},
             std::optional<engine::AdMode> ads = std::nullopt)
      : save(name), game(Boot(save, seed, ads)), bot(levels, choices, false) {}

  SaveFolder save;
  std::unique_ptr<engine::Engine> game;
  Autoplay bot;

 private:
  static std::unique_ptr<engine::Engine> Boot(const SaveFolder& save, uint64_t seed,
                                              std::optional<engine::AdMode> ads) {
    engine::EngineOptions options = QuietOptions(seed);
    options.headless = true;
    options.savePath = save.SavePath();
    auto e = std::make_unique<engine::Engine>(options);
    PrepareGame(*e, ads);
    InstallBackends(*e);
    e->LoadScene(kBootScene);
    return e;
  }
};

}  // namespace bench
