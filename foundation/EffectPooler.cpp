/*
 * Stocks the pool at start through the inherited Fill.
 */
#include "foundation/EffectPooler.h"

void EffectPooler::Start() {
  Fill();
}
