#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Raises a mono clip's rate by a whole `factor` (2 to 8) and writes it out on `channels`
// channels (1 or 2, the same on each), interleaved. A long low-rate clip (the music) converts
// here in a fraction of the time SDL's general resampler takes, which the game would otherwise
// spend in one frame. The clip is read round its ends, as the loop it is, so the seam stays
// seamless.
std::vector<int16_t> UpsampleWhole(const std::vector<int16_t>& mono, int factor, int channels);

}  // namespace engine
