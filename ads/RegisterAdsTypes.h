#pragma once

// Makes the ad service and the outside services' components known to the data loader; safe
// to call more than once.
void RegisterAdsTypes();
