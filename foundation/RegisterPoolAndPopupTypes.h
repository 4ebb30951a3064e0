#pragma once

// Makes the pools and popups known to the data loader; safe to call more than once.
void RegisterPoolAndPopupTypes();
