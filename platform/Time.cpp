/*
 * Answers the static clock, application and screen calls from whichever engine is current at the
 * moment of each call and keeps no state of its own; only the version is fixed at compile time.
 */
#include "platform/Time.h"

#include "platform/Engine.h"

#ifndef POD_VERSION
// Applies only when the macro is not already defined; a build that sets it must give a string
// literal, since version() returns it as a const char*.
#define POD_VERSION "0.0.0"
#endif

namespace engine {

float Time::deltaTime() {
  return Engine::Current().deltaTime();
}
float Time::unscaledDeltaTime() {
  return Engine::Current().unscaledDeltaTime();
}
double Time::time() {
  return Engine::Current().time();
}
double Time::unscaledTime() {
  return Engine::Current().unscaledTime();
}
int64_t Time::frameCount() {
  return Engine::Current().frameCount();
}
float Time::timeScale() {
  return Engine::Current().timeScale;
}
void Time::SetTimeScale(float scale) {
  Engine::Current().timeScale = scale;
}

const char* Application::version() {
  return POD_VERSION;
}
bool Application::isEditor() {
  return Engine::Current().options().editor;
}
int Application::targetFrameRate() {
  return Engine::Current().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
  Engine::Current().targetFrameRate = fps;
}
// Asks through the lookup that can give null, so having no current engine reads as false.
bool Application::isPlaying() {
  return Engine::CurrentOrNull() != nullptr;
}
void Application::Quit() {
  Engine::Current().RequestQuit();
}

int Screen::width() {
  return Engine::Current().screenWidth;
}
int Screen::height() {
  return Engine::Current().screenHeight;
}
std::optional<ScreenInsets> Screen::safeArea() {
  return Engine::Current().safeArea;
}
int Screen::sleepTimeout() {
  return Engine::Current().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
  Engine::Current().sleepTimeout = timeout;
}

}  // namespace engine
