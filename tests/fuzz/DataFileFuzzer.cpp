/*
 * Runs each input through up to two passes, each with a fresh game over one shared sandbox. The
 * first loads the bytes alone and ends the run on a refusal; the second puts them in a shipped
 * file's place and plays. PutFor undoes each change.
 */
#include "tests/fuzz/DataFileFuzzer.h"

#include <string_view>

#include "platform/DataError.h"
#include "tests/fuzz/HeadlessGame.h"

namespace {

// The input stays in place for one reading only, whatever that reading throws.
class PutFor {
 public:
  PutFor(DataSandbox& sandbox, const std::string& relative, std::string_view bytes)
      : sandbox_(sandbox), relative_(relative) {
    sandbox_.Put(relative_, bytes);
  }
  ~PutFor() { sandbox_.Restore(relative_); }
  PutFor(const PutFor&) = delete;
  PutFor& operator=(const PutFor&) = delete;

 private:
  DataSandbox& sandbox_;
  const std::string& relative_;
};

}  // namespace

DataFileFuzzer::DataFileFuzzer(DataFileKind kind)
    : kind_(std::move(kind)), sandbox_(POD_DATA_DIR) {}

void DataFileFuzzer::Run(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    PutFor alone(sandbox_, kind_.file, bytes);
    HeadlessGame game(sandbox_.dir());
    kind_.load(game);
  } catch (const engine::DataError&) {
    return;
  }
  if (kind_.standIn.empty()) return;
  // Declared before the game, so the shipped file comes back only after the game that was using
  // the input is gone.
  PutFor inPlace(sandbox_, kind_.standIn, bytes);
  HeadlessGame game(sandbox_.dir());
  try {
    if (kind_.beforePlay) kind_.beforePlay(game);
  } catch (const engine::DataError&) {
    return;
  }
  game.Play(kind_.frames);
}
