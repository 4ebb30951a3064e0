/*
 * Turns the image about z by elapsed time: 0.1 seconds at 600 gives 60 degrees.
 */
#include "foundation/LoadingIndicator.h"

#include "platform/Engine.h"
#include "platform/ui/Image.h"

void LoadingIndicator::Update() {
  if (engine::Image* img = image()) {
    img->transform().Rotate({0, 0, speed * engine::Time::deltaTime()});
  }
}
