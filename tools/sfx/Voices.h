#pragma once
#include <cstddef>

#include "tools/sfx/Synth.h"

namespace sfx {

// The voices the effects and the music are played on.

double TimeOf(size_t i);

// Partials above this would fold back below the Nyquist frequency as stray tones.
constexpr double kHighestPartial = 0.45 * kRate;
// The next sample of `osc` at `frequency`, or silence for a partial too high to render.
double Partial(Oscillator& osc, double frequency);

// Ends a voice that is cut short on a 10 ms fade instead of a step.
void FadeTail(Buffer& b);

// A struck bell-like tone: a fundamental and inharmonic partials that die faster than it does.
Buffer Bell(double frequency, double seconds, double tau, double brightness);

// A bright, brassy note: the first few harmonics of `frequency`, with a touch of vibrato.
Buffer Note(double frequency, double seconds, double tau, double vibrato);

}  // namespace sfx
