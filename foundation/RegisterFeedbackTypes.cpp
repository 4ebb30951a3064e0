/*
 * Registers each input and feedback component under its qualified name. Two classes share the
 * short name HapticButton, so the namespace in the string is what keeps their entries apart.
 */
#include "foundation/RegisterFeedbackTypes.h"

#include "foundation/Button.h"
#include "foundation/ExamplesHapticButton.h"
#include "foundation/HapticButton.h"
#include "foundation/IPhoneXUIHandler.h"
#include "foundation/Shake.h"
#include "platform/Register.h"

void RegisterFeedbackTypes() {
  engine::RegisterType<ZintGames::Button>("ZintGames::Button");
  engine::RegisterType<HapticButton>("HapticButton");
  engine::RegisterType<ZintGames::Examples::HapticButton>("ZintGames::Examples::HapticButton");
  engine::RegisterType<ZintGames::Shake>("ZintGames::Shake");
  engine::RegisterType<ZintGames::IPhoneXUIHandler>("ZintGames::IPhoneXUIHandler");
}
