#pragma once
#include "platform/DrawList2D.h"
#include "platform/GameObject.h"  // DrawList2D.h needs it complete

namespace engine {

class Engine;

// Lays out and draws every active canvas into `list` (cleared first): canvases by sorting
// order, and within one, parents below children and earlier siblings below later ones, each
// element's colour faded by the canvas groups above it. A 3D object on the "UI" layer without
// a rect transform (a model shown inside a button) becomes an object command at its place in
// that order. Pictures and text are rasterised here, and only here.
void BuildCanvasDrawList(Engine& engine, DrawList2D& list);

}  // namespace engine
