#pragma once
#include <string>
#include <vector>

#include "tools/sfx/Synth.h"

namespace sfx {

struct Effect {
  std::string name;  // the file is data/sounds/NAME.wav
  Buffer (*render)();
};

// Every effect is levelled to this RMS over its whole clip, so none is much louder than the
// others in play (the clips are trimmed to the sound, with no long silence to pull it down).
constexpr double kEffectRmsDb = -14.0;

// The game's sound effects, each rendered the same way on every run; `Rendered` levels one.
const std::vector<Effect>& Effects();
Buffer Rendered(const Effect& effect);

Buffer Spawn();      // a ball dropping into the pod: a soft, pitched-down plop
Buffer Win();        // level won: a bright rising major arpeggio
Buffer Boom();       // the boom's blast: a dropping thump under a low noise burst
Buffer Shake();      // the pod shaking: rapid rattling clicks
Buffer Coin();       // coins collected: a two-note bell chime
Buffer OpenChest();  // a chest opening: a creak and whoosh, then a sparkle
Buffer Impact();     // a ball landing: a soft, short click, played louder for harder landings
Buffer Click();      // a UI button pressed: a soft, rounded tock
Buffer Fail();       // out of balls: two gentle falling notes, the second sagging
Buffer Tick();       // a challenge's last seconds: a dry clock tick

}  // namespace sfx
