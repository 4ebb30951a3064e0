/*
 * Registers the pool and popup components under the type names that templates use, such as
 * "PopupButton". A component in a namespace is registered with its full name, so data must spell
 * it the same way.
 */
#include "foundation/RegisterPoolAndPopupTypes.h"

#include "foundation/EffectPooler.h"
#include "foundation/ObjectPooler.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupButton.h"
#include "foundation/PopupDodger.h"
#include "foundation/PopupManager.h"
#include "platform/Register.h"

void RegisterPoolAndPopupTypes() {
  engine::RegisterType<ZintGames::ObjectPooler>("ZintGames::ObjectPooler");
  engine::RegisterType<EffectPooler>("EffectPooler");
  engine::RegisterType<ZintGames::Popup::PopupBase>("ZintGames::Popup::PopupBase");
  engine::RegisterType<ZintGames::Popup::PopupManager>("ZintGames::Popup::PopupManager");
  engine::RegisterType<PopupDodger>("PopupDodger");
  engine::RegisterType<PopupButton>("PopupButton");
}
