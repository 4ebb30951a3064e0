#pragma once

namespace engine {

// Components that want to hear when a particle system on their object has stopped (every
// particle gone and emission over) inherit this; the system calls them when its stop action
// is Callback.
class ParticleStopListener {
 public:
  virtual ~ParticleStopListener() = default;
  virtual void OnParticleSystemStopped() = 0;
};

}  // namespace engine
