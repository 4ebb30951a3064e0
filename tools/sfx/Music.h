#pragma once
#include "tools/sfx/Synth.h"

namespace sfx {

// The game's music: a light loop in F major at 90 beats a minute, 24 bars (64 s) of soft pad,
// round bass, a mallet arpeggio, a flute-like tune and brushed percussion, in three sections.
// Its end runs into its start: what rings past the last bar is laid over the first, so the loop
// has no seam.
//
// It is rendered at kRate and handed back at kMusicRate: the music sits under the effects,
// keeps below 5 kHz and so loses nothing there, and a quarter of the samples keeps the file
// small.
constexpr int kMusicRate = kRate / 4;

// The loop at kMusicRate, its peak 1 dB below full scale.
Buffer Music();

}  // namespace sfx
