#include "tests/fuzz/DataFileFuzzer.h"

#include <string_view>

#include "game/RegisterGameTypes.h"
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

std::string& InputOrigin() {
  static std::string origin;
  return origin;
}

// "templates/balls/Ball0.json" is of the kind of "templates/Fuzz.json"; "levels/x.svg" is not.
bool OfKind(const std::string& relative, const std::string& kindFile) {
  const auto top = [](const std::string& p) { return p.substr(0, p.find('/')); };
  const auto extension = [](const std::string& p) { return p.substr(p.rfind('.') + 1); };
  return !relative.empty() && top(relative) == top(kindFile) &&
         extension(relative) == extension(kindFile);
}

}  // namespace

void SetInputOrigin(std::string relative) {
  InputOrigin() = std::move(relative);
}

DataFileFuzzer::DataFileFuzzer(DataFileKind kind) : kind_(std::move(kind)), sandbox_(POD_DATA_DIR) {
  // Loading alone reads the file as the game would, so it must know the game's component types
  // from the first input on, not only once some input has started a game.
  RegisterGameTypes();
}

void DataFileFuzzer::Run(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    PutFor alone(sandbox_, kind_.file, bytes);
    HeadlessGame game(sandbox_.dir());
    kind_.load(game);
  } catch (const engine::DataError&) {
    return;
  }
  std::string standIn = kind_.standIn;
  if (kind_.playsInOriginsPlace && OfKind(InputOrigin(), kind_.file)) standIn = InputOrigin();
  if (standIn.empty()) return;
  PutFor inPlace(sandbox_, standIn, bytes);
  HeadlessGame game(sandbox_.dir());
  try {
    if (kind_.beforePlay) kind_.beforePlay(game);
  } catch (const engine::DataError&) {
    return;
  }
  game.Play(kind_.frames);
}
