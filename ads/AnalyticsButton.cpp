#include "ads/AnalyticsButton.h"

#include "ads/AnalyticsConsent.h"

// What a run answered for the player shows until the player answers for themselves.
bool AnalyticsButton::IsOn(const UserDataManager&) const {
  return AnalyticsConsent::Granted();
}

void AnalyticsButton::SetOn(UserDataManager&, bool isOn) const {
  AnalyticsConsent::Choose(isOn);
}

engine::Color AnalyticsButton::OnColour() const {
  // The popups' accent blue, #19B5E6.
  return engine::Color(25.0f / 255.0f, 181.0f / 255.0f, 230.0f / 255.0f, 1);
}
