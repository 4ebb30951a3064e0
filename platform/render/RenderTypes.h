#pragma once

namespace engine {

// Registers the render components under their data names: "Camera", "MeshFilter",
// "MeshRenderer", "Light", "RenderSettings", "ParticleSystem", "Animation" and "LineStrip".
// Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine
