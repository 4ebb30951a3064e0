/*
 * Closes the settings window without a delay through the inherited Close.
 */
#include "foundation/PopupSettings.h"

void PopupSettings::OnSettingsClosed() {
  Close(0);
}
