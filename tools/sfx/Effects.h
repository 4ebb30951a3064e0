#pragma once
#include <string>
#include <vector>

#include "tools/sfx/Synth.h"

namespace sfx {

struct Effect {
  std::string name;  // the file is data/sounds/NAME.wav
  Buffer (*render)();
};

// The game's sound effects, each rendered the same way on every run.
const std::vector<Effect>& Effects();

Buffer Spawn();      // a ball dropping into the pod: a soft, pitched-down plop
Buffer Win();        // level won: a bright rising major arpeggio
Buffer Boom();       // the boom's blast: a dropping thump under a low noise burst
Buffer Shake();      // the pod shaking: rapid rattling clicks
Buffer Coin();       // coins collected: a two-note bell chime
Buffer OpenChest();  // a chest opening: a creak and whoosh, then a sparkle
Buffer Impact();     // a ball landing: a soft, short click, played louder for harder landings

}  // namespace sfx
