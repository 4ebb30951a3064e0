#pragma once
#include "foundation/PopupBase.h"
#include "platform/Template.h"

// Asks on the first start whether the player allows analytics and ad attribution: ACCEPT or
// NO THANKS, and a line saying what is sent and why. While it is open it stays above every
// other popup: it is answered before anything else is shown.
class PopupConsent : public ZintGames::Popup::PopupBase {
 public:
  template <class F>
  static void Fields(F& f) {
    PopupBase::Fields(f);
    f.Method("OnAccept", &PopupConsent::OnAccept);
    f.Method("OnDecline", &PopupConsent::OnDecline);
  }

  // Opens the popup from `popupTemplate` when the player is to be asked (AnalyticsConsent);
  // null when not, or when it cannot be shown.
  static PopupConsent* Offer(const engine::TemplateRef& popupTemplate);

  // Bound to the buttons.
  void OnAccept();
  void OnDecline();

  // A popup opened after this one (a reward left from the last run) goes under it.
  void LateUpdate() override;

 private:
  void Answer(bool granted);

  bool answered_ = false;
};
