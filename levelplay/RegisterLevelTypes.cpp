/*
 * Registers three level types under their class names. Each name is a hand-written string, so
 * renaming a class does not change the name it is registered under.
 */
#include "levelplay/RegisterLevelTypes.h"

#include "levelplay/BallPanel.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "levelplay/LineChecker.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Register.h"
#include "platform/render/LineStrip.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void RegisterLevelTypes() {
  engine::RegisterType<LevelCreator>("LevelCreator");
  engine::RegisterType<LevelManager>("LevelManager");
  engine::RegisterType<LineChecker>("LineChecker");
}
