#pragma once

namespace engine {

class Engine;
class EventSystem;

// Registers the UI component types under their data names ("Canvas", "RectTransform",
// "Image", "Button", "CanvasGroup", "GridLayoutGroup", "Label"). Safe to call again.
void RegisterUiTypes();

// Gives the engine its UI: the types, the event system, a layout pass before drawing each
// frame (so headless runs place elements and buttons the same) and the release of cached
// pictures and fonts when the engine shuts down. Calling it again returns the same system.
EventSystem& InstallUi(Engine& engine);

// The event system of the running engine, or null before InstallUi.
EventSystem* CurrentEventSystem();

}  // namespace engine
