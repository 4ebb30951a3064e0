/*
 * Single entry point for registering the framework's components: it registers the loading and
 * sample types itself and delegates pools and popups, player data and feedback to one function
 * each.
 */
#include "foundation/RegisterFoundationTypes.h"

#include "foundation/LoadingIndicator.h"
#include "foundation/LoadingManager.h"
#include "foundation/RegisterFeedbackTypes.h"
#include "foundation/RegisterPoolAndPopupTypes.h"
#include "foundation/RegisterUserDataTypes.h"
#include "foundation/ShowPopupOnStart.h"
#include "platform/Register.h"

void RegisterFoundationTypes() {
  engine::RegisterType<ZintGames::LoadingManager>("ZintGames::LoadingManager");
  engine::RegisterType<LoadingIndicator>("LoadingIndicator");
  RegisterPoolAndPopupTypes();
  RegisterUserDataTypes();
  RegisterFeedbackTypes();
  engine::RegisterType<ZintGames::Examples::ShowPopupOnStart>(
      "ZintGames::Examples::ShowPopupOnStart");
}
