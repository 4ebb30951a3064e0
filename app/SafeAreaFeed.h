#pragma once

namespace engine {
class Engine;
}

// Hands the safe area that a web page measures (a phone's notch and home bar, as fractions of
// the screen's height) to the game in canvas units, whenever the page measures it anew or the
// screen changes size. The command line's --safe-area, when given, stands instead. Nothing
// happens on the desktop, where no page measures one.
class SafeAreaFeed {
 public:
  void BeforeFrame(engine::Engine& e);

 private:
  int version_ = 0;
  int width_ = 0;
  int height_ = 0;
};
