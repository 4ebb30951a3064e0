/*
 * Gives each particle system in the list the ball's start colour, skipping empty references.
 */
#include "levelplay/ExplosionEffect.h"

#include "platform/render/ParticleSystem.h"

void ExplosionEffect::CleanUp() {}

void ExplosionEffect::SetColor(engine::Vector4 color) {
  for (const auto& system : _particleSystems) {
    if (system) system->main().startColor = color;
  }
}
