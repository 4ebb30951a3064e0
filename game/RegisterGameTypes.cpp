/*
 * Makes the component types known by calling each library's own registration function, the
 * engine's five first and then the game's, from foundation up to challenges. It keeps no state or
 * guard of its own, so a repeated call simply runs every one of them again.
 */
#include "game/RegisterGameTypes.h"

#include "ads/RegisterAdsTypes.h"
#include "challenges/RegisterChallengesTypes.h"
#include "foundation/RegisterFoundationTypes.h"
#include "levelplay/RegisterLevelTypes.h"
#include "levelplay/RegisterPlayTypes.h"
#include "market/RegisterMarketTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiSystem.h"
#include "rewards/RegisterRewardsTypes.h"
#include "sound/RegisterSoundTypes.h"

void RegisterGameTypes() {
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterAudioTypes();
  engine::RegisterInputTypes();
  RegisterFoundationTypes();
  RegisterSoundTypes();
  RegisterMarketTypes();
  RegisterAdsTypes();
  RegisterLevelTypes();
  RegisterPlayTypes();
  RegisterRewardsTypes();
  RegisterChallengesTypes();
}
