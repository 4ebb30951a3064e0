#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tests/fuzz/DataSandbox.h"

class HeadlessGame;

// One kind of data file and the ways the game reads it. An input is first written beside the
// shipped files and loaded alone, as the game loads a file of its kind; if that accepts it, it
// takes the place of a shipped file and the whole game starts on it and plays a few frames.
struct DataFileKind {
  // Where the input goes, under data/: "levels/Fuzz.json".
  std::string file;
  // Loads `file` through the game's own loader; a DataError is a refusal.
  std::function<void(HeadlessGame&)> load;
  // The shipped file the input stands in for when the game starts ("levels/Start01.json");
  // empty: the file is only loaded alone.
  std::string standIn;
  // Runs on the game that is about to start on the input (a save value that makes it use it).
  std::function<void(HeadlessGame&)> beforePlay;
  int frames = 70;
  // Whether an input made from a shipped file (see SetInputOrigin) plays in that file's place
  // rather than in `standIn`'s: a changed ball template is played as a ball, a changed scene as
  // that scene. Off for the kinds whose stand-in is the one the game plays first (levels).
  bool playsInOriginsPlace = true;
};

// The shipped file (relative to data/: "templates/balls/Ball0.json") the next inputs were made
// from, when the runner knows it; empty: not known, as under libFuzzer.
void SetInputOrigin(std::string relative);

class DataFileFuzzer {
 public:
  explicit DataFileFuzzer(DataFileKind kind);
  void Run(const uint8_t* data, size_t size);

 private:
  DataFileKind kind_;
  DataSandbox sandbox_;
};
