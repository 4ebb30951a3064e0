/*
 * Registers the service types first, then AdManager under its data name.
 */
#include "ads/RegisterAdsTypes.h"

#include "ads/AdManager.h"
#include "platform/Register.h"
#include "platform/services/Services.h"

void RegisterAdsTypes() {
  engine::RegisterServiceTypes();
  engine::RegisterType<AdManager>("AdManager");
}
