#include "sound/PopupSettings.h"

void PopupSettings::OnSettingsClosed() {
  Close(0);
}
