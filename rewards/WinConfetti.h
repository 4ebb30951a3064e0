#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/DrawList2D.h"
#include "platform/Math.h"
#include "platform/ui/Graphic.h"

// The celebration of a won level: paper confetti fired up from the bottom corners as the win
// popup opens, fluttering down over the pod and the popup's card. It is all look: it starts
// from the popup's opening without holding it up, takes nothing from the game's random
// generator and keeps its pieces in a fixed set made once, so a celebration allocates nothing.
class WinConfetti : public engine::Graphic {
 public:
  static constexpr int kPieces = 120;
  // How long one celebration lasts, from the throw to the last piece fading out.
  static constexpr float kSeconds = 2.6f;

  // Starts the celebration of the scene's confetti, if the scene has one.
  static void Celebrate();

  // Fires every piece; each arc tops out between these shares of the element's height.
  static constexpr float kLowestApex = 0.32f;
  static constexpr float kHighestApex = 0.64f;
  void Play();
  bool isPlaying() const { return live_ > 0; }
  int livePieces() const { return live_; }
  // The highest point any live piece reaches on the screen (world space), for checks of the arcs.
  float TopOfPieces();

  bool WantsFrameUpdates() const override { return true; }
  void Awake() override;
  void Update() override;
  void Draw(const engine::GraphicDrawContext& ctx) override;

  template <class F>
  static void Fields(F& f) {
    engine::Graphic::Fields(f);
  }

 private:
  struct Piece {
    engine::Vector2 position{0};  // in the element's own space
    engine::Vector2 velocity{0};
    engine::Vector2 size{0};
    float angle = 0;
    float spin = 0;
    float flip = 0;  // phase of the paper turning over, which narrows it
    float flipRate = 0;
    float age = 0;
    float lifetime = 0;
    int colour = 0;
  };
  // The upward speed that carries a piece this high before it starts to fall.
  static float LaunchSpeedFor(float height);

  std::array<Piece, kPieces> pieces_{};
  std::vector<engine::Vertex2D> vertices_;
  std::minstd_rand random_{20251224};
  int live_ = 0;
};
