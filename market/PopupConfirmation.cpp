/*
 * Init copies the price and icon into the widgets, so set both before it runs; confirming raises
 * OnConfirm, then closes.
 */
#include "market/PopupConfirmation.h"

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

void PopupConfirmation::Init() {
  if (coinAmountText) coinAmountText->SetText(std::to_string(price));
  if (icon) icon->SetSprite(iconSprite);
}

void PopupConfirmation::OnConfirmButtonClick() {
  OnConfirm.Invoke();
  Close(0);
}

void PopupConfirmation::OnCloseButtonClick() {
  Close(0);
}
