/*
 * Registers the service types and then the four ads components under the names the data loader
 * knows them by, so changing a string here means changing the data too.
 */
#include "ads/RegisterAdsTypes.h"

#include "ads/AdManager.h"
#include "ads/AnalyticsButton.h"
#include "ads/PopupConsent.h"
#include "ads/VideoButtonLook.h"
#include "platform/Register.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

void RegisterAdsTypes() {
  engine::RegisterServiceTypes();
  engine::RegisterType<AdManager>("AdManager");
  engine::RegisterType<VideoButtonLook>("VideoButtonLook");
  engine::RegisterType<PopupConsent>("PopupConsent");
  engine::RegisterType<AnalyticsButton>("AnalyticsButton");
}
